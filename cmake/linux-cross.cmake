# What every cross build for Linux on Arm shares: Debian's cross compiler for
# ${celdemo_triplet}, its C library under /usr/${celdemo_triplet}, and
# qemu-user to run the tests. Included by the toolchain file of each target,
# which sets the processor, the triplet and the emulator.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${celdemo_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${celdemo_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${celdemo_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A dynamically linked build finds its loader and C library in the cross
# compiler's tree; a static one needs neither.
set(CMAKE_CROSSCOMPILING_EMULATOR ${celdemo_qemu} -L /usr/${celdemo_triplet})
