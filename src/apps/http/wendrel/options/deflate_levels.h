#ifndef WENDREL_DEFLATE_LEVELS_H
#define WENDREL_DEFLATE_LEVELS_H

#ifndef WENDREL_HAVE_LIBDEFLATE
#define WENDREL_HAVE_LIBDEFLATE 0
#endif

namespace wendrel::options {

// Whether this build compresses with libdeflate. Without it "-defl" and
// "-gzip" only warn, and convert/deflate_none.cpp stands in for the Deflater,
// which is then never made.
constexpr bool kDeflateBuilt = WENDREL_HAVE_LIBDEFLATE != 0;

// The levels "-defl:<level>" takes; "-defl" alone is the highest.
constexpr int kDeflateMinLevel = 1;
constexpr int kDeflateMaxLevel = 12;

// The stream a compressed file is stored as: "-defl" gives the zlib stream of
// the HTTP "deflate" coding, "-gzip" the gzip one.
enum class Coding { Deflate, Gzip };

} // namespace wendrel::options

#endif
