# Build for i386 (32-bit x86) with Debian's g++-i686-linux-gnu. The programs
# run as they are on this x86-64 machine's kernel, with the i386 C and C++
# libraries that Debian ships for it (libc6-i386, lib32stdc++6): no
# emulator, whose fork the i386 C library cannot survive. scripts/cross-test
# i386 builds with it and runs the tests.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SRCLIST_TARGET_TRIPLE i686-linux-gnu)
set(SRCLIST_TARGET_RUNS_HERE ON)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
