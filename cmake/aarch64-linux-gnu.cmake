# Cross-compiles for 64-bit Arm Linux (64-bit Raspberry Pi OS) with Debian's
# g++-aarch64-linux-gnu and runs its tests under qemu-aarch64 (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(celdemo_triplet aarch64-linux-gnu)
set(celdemo_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
