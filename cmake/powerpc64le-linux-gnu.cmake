# Cross build for ppc64el (64-bit POWER, little-endian) with Debian's
# g++-powerpc64le-linux-gnu; scripts/cross-test ppc64el builds with it and
# runs the tests under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(SRCLIST_TARGET_TRIPLE powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
