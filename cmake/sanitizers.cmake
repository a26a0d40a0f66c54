# Builds with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
# targets with libFuzzer, through one interface target that srclist_core
# passes on to everything built on it: the program, its tests and the fuzz
# targets. Tools that do not link the core (static ones among them) are left
# as they are.
option(SRCLIST_SANITIZE "Build srclist and its tests with ASan and UBSan" OFF)
option(SRCLIST_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)

add_library(srclist_sanitizers INTERFACE)
if(SRCLIST_SANITIZE OR SRCLIST_FUZZ)
    # Every finding stops the program, so that it fails its test; signed
    # overflow is one of them.
    target_compile_options(srclist_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(srclist_sanitizers INTERFACE -fsanitize=address,undefined)
    target_compile_definitions(srclist_sanitizers INTERFACE _GLIBCXX_ASSERTIONS)
endif()
if(SRCLIST_FUZZ)
    target_compile_options(srclist_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
