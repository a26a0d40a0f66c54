// The columns of a run of UTF-8 text, counted many bytes at a time where
// its characters allow. Most text beyond ASCII is made of characters that
// take one column fewer than their bytes (two bytes and one column:
// accented Latin, Greek, Cyrillic; three bytes and two columns: CJK), or
// two fewer (a combining mark of two bytes, a symbol of three bytes and
// one column), and a lead byte often begins characters of one kind only.
// Where every lead byte of a run is such a lead, and its bytes are
// well-formed sequences, the run's count comes from its lead bytes alone.
// Which lead bytes are such is learned from the locale (Utf8Widths); any
// other run is counted a character at a time.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace srclist {

// The lead bytes vouched for, in the shape of a vector lookup by a byte's
// low four bits: for the lead 0xC0 + 16k + n, bit k of by_low[n] says that
// each of its characters takes one column fewer than its bytes, and bit
// 4 + k two fewer. Only leads of 0xC2 to 0xEF can be vouched for (0xF0 and
// up lead four bytes), and never 0xE0 and 0xED, as some sequences of
// continuation bytes after them are ill-formed, which the count does not
// look for; learning leaves them out.
class VouchedLeads {
public:
    void vouch(std::uint8_t lead, int columns_fewer) {
        by_low_[lead & 0x0F] |= static_cast<std::uint8_t>(1u << (lead / 16 - 0xC + 4 * (columns_fewer - 1)));
    }
    const std::array<std::uint8_t, 16>& by_low() const { return by_low_; }

private:
    std::array<std::uint8_t, 16> by_low_{};
};

// The columns that the characters of the `length` bytes at `run` take
// beyond one a byte, if each byte above 0x7F belongs to a well-formed
// character whose lead byte is vouched for; run_not_counted otherwise, and
// always where the level has no vector code for it and the run is not
// ASCII. The 63 bytes after the run are readable.
constexpr int run_not_counted = INT_MIN;
using CountRun = int (*)(const char* run, std::size_t length, const VouchedLeads& leads);

}  // namespace srclist
