// The listing's walk in plain C++, for every processor, in a unit of its own (see listing_walk.hpp).
#include "listing/listing_walk.hpp"

namespace srclist {

template ListResult list_walk(const SourceReader&, const ListingMemory&, const ListingTitle&, const Settings&,
                              TextOutput&, const PlainWalk::Kernels&);

}  // namespace srclist
