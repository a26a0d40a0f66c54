# What the toolchain files of the other processors share: Debian's GCC
# cross-compiler for SRCLIST_TARGET_TRIPLE, libraries and headers from its
# root in /usr/TRIPLE, and, unless SRCLIST_TARGET_RUNS_HERE says that this
# machine's kernel runs them as they are, the programs built run on this
# machine under qemu-user (tests, test discovery and the checks that start
# srclist), as qemu-PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${SRCLIST_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SRCLIST_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${SRCLIST_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: where qemu finds the target's dynamic loader and C library. -E: the
# target's locales, which the tests' build makes in its own byte order (the
# host's files are of the host's, and a big-endian C library refuses them).
if(NOT SRCLIST_TARGET_RUNS_HERE)
    set(SRCLIST_TARGET_LOCALES ${CMAKE_BINARY_DIR}/target-locales)
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L /usr/${SRCLIST_TARGET_TRIPLE}
        -E LOCPATH=${SRCLIST_TARGET_LOCALES})
endif()
