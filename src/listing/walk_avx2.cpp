// The listing's walk built for AVX2, in a unit of its own (see listing_walk.hpp).
#include "listing/listing_walk.hpp"

namespace srclist {

#if SRCLIST_X86
template ListResult list_walk(const SourceReader&, const ListingMemory&, const ListingTitle&, const Settings&,
                              TextOutput&, const Avx2Walk::Kernels&);
#endif

}  // namespace srclist
