# This machine's processor with clang and LLVM's C++ library, libc++, in
# place of g++ and libstdc++; scripts/cross-test clang-libcxx builds with it.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
