# Cross build for mips64el (64-bit MIPS, little-endian, n64 ABI) with
# Debian's g++-mips64el-linux-gnuabi64; scripts/cross-test mips64el builds
# with it and runs the tests under qemu-mips64el.
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(SRCLIST_TARGET_TRIPLE mips64el-linux-gnuabi64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
