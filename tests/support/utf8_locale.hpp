// A test's LC_CTYPE in C.UTF-8, which glibc always has, as srclist takes it
// from the environment; back to C at the end.
#pragma once

#include <clocale>

namespace srclist::test {

class Utf8Locale {
public:
    Utf8Locale() : set_(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {}
    ~Utf8Locale() { std::setlocale(LC_CTYPE, "C"); }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

    bool set() const { return set_; }

private:
    bool set_;
};

}  // namespace srclist::test
