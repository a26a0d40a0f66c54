# Cross build for s390x (IBM Z, big-endian) with Debian's g++-s390x-linux-gnu;
# scripts/cross-test s390x builds with it and runs the tests under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SRCLIST_TARGET_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
