# Cross build for mipsel (32-bit MIPS, little-endian) with Debian's
# g++-mipsel-linux-gnu; scripts/cross-test mipsel --build-only compiles
# srclist with it.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(SRCLIST_TARGET_TRIPLE mipsel-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
