# Cross-compiles for 32-bit Arm Linux with hard float (32-bit Raspberry Pi
# OS) with Debian's g++-arm-linux-gnueabihf and runs its tests under
# qemu-arm (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(celdemo_triplet arm-linux-gnueabihf)
set(celdemo_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
