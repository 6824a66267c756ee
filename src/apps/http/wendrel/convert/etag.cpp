#include "apps/http/wendrel/convert/etag.h"

#if WENDREL_HAVE_XXHASH

#include "apps/http/wendrel/base/text.h"

// Where no library is installed (the Windows build) the header alone does.
#if WENDREL_XXHASH_HEADER_ONLY
#define XXH_INLINE_ALL
#endif
#include <xxhash.h>

namespace wendrel::convert {

std::string etag_line(std::span<const unsigned char> bytes)
{
  const unsigned long long hash = XXH3_64bits(bytes.data(), bytes.size());
  return base::strprintf("ETag: \"%016llx\"\r\n", hash);
}

} // namespace wendrel::convert

#endif
