#ifndef WENDREL_ETAG_SUPPORT_H
#define WENDREL_ETAG_SUPPORT_H

#ifndef WENDREL_HAVE_XXHASH
#define WENDREL_HAVE_XXHASH 0
#endif

namespace wendrel::options {

// Whether this build hashes with xxHash for "-etag"; without it the option
// only warns.
constexpr bool kEtagBuilt = WENDREL_HAVE_XXHASH != 0;

} // namespace wendrel::options

#endif
