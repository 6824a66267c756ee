#ifndef WENDREL_ETAG_H
#define WENDREL_ETAG_H

#include "apps/http/wendrel/options/etag_support.h"

#include <span>
#include <string>

namespace wendrel::convert {

// The ETag line of bytes as stored: "ETag: \"<16 hex digits>\"\r\n", the
// XXH3-64 hash (seed 0) in lower case. XXH3's output is frozen since xxHash
// 0.8, so the tag is the same on every machine and for every later version.
std::string etag_line(std::span<const unsigned char> bytes);

} // namespace wendrel::convert

#endif
