# What both Windows cross builds have, with Debian's mingw-w64 (posix
# threads) for the GNU triplet VEXASET_MINGW_TRIPLET; their programs run
# under Wine through the project's launcher, in a prefix of the
# kind that names the width (architectures.cmake).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VEXASET_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXASET_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXASET_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEXASET_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every runtime linked in, so the exe needs nothing but Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-launcher.sh;--arch;${VEXASET_WINDOWS_BITS};--prefix;${CMAKE_BINARY_DIR}/wineprefix-${VEXASET_WINDOWS_BITS}")
