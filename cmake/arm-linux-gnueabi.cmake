# Cross build for armel (32-bit Arm, soft-float ABI) with Debian's
# g++-arm-linux-gnueabi; scripts/cross-test armel --build-only compiles
# srclist with it.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SRCLIST_TARGET_TRIPLE arm-linux-gnueabi)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
