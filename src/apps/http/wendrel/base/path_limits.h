#ifndef WENDREL_PATH_LIMITS_H
#define WENDREL_PATH_LIMITS_H

#include <cstddef>

namespace wendrel::base {

// Fixed length limits; what they cut or refuse shows in the messages and
// the output.
// A size with the terminating zero, so at most 255 characters: the content
// directory, the target, the start directory (appPath), a qualified name
// and a C name.
inline constexpr std::size_t kPathBufferSize = 256;
// Most characters of curSubdir, the walked directory's path.
inline constexpr std::size_t kMaxSubdirLen = 252;

} // namespace wendrel::base

#endif
