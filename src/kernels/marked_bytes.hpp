// The bytes of the decoded source that the listing must look at, named
// once: the kernels of the marks and of short lines, and the listing's
// switch on a marked byte, are written from these.
#pragma once

#include <cstddef>

namespace srclist {

namespace marked {
constexpr char line_feed = '\n';  // ends a read
constexpr char nul = '\0';        // ends the text of a read
constexpr char tab = '\t';        // marked only where tabs are expanded
}  // namespace marked

// The bytes that one word of marks covers: bit i for byte i.
constexpr std::size_t mark_word_span = 64;

}  // namespace srclist
