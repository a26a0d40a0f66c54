# Cross build for aarch64 (64-bit Arm, little-endian, with NEON) with Debian's g++-aarch64-linux-gnu;
# scripts/cross-test aarch64 builds with it and runs the tests under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SRCLIST_TARGET_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
