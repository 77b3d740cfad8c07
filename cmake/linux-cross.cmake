# What every Linux cross build has, with Debian's cross compiler of the
# GNU triplet VEXASET_CROSS_TRIPLET: its compilers, and its own libraries
# and headers, never the build machine's.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${VEXASET_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VEXASET_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VEXASET_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
