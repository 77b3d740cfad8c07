# Cross build for 64-bit Arm Linux. The programs run on this machine under
# qemu's user-mode emulator.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VEXASET_CROSS_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
