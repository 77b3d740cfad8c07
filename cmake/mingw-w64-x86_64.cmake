# Cross build for 64-bit (x64) Windows. Its programs run only in a 64-bit
# prefix, as on 64-bit Windows without WOW64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXASET_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/architectures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
