# Cross build for 32-bit x86 Linux. An x86-64 kernel runs the programs as
# they are.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VEXASET_CROSS_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
