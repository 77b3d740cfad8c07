# Cross build for 32-bit Windows. Its programs run in a 32-bit prefix, as
# on 32-bit Windows; the tests also use a 64-bit one, where they run under
# WOW64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VEXASET_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
