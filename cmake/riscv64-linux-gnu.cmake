# Cross build for riscv64 (64-bit RISC-V) with Debian's g++-riscv64-linux-gnu;
# scripts/cross-test riscv64 builds with it and runs the tests under
# qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(SRCLIST_TARGET_TRIPLE riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
