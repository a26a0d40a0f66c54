# Cross build for armhf (32-bit Arm, ARMv7 with hardware floating point)
# with Debian's g++-arm-linux-gnueabihf; scripts/cross-test armhf builds
# with it and runs the tests under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SRCLIST_TARGET_TRIPLE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
