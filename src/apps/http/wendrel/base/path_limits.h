#ifndef WENDREL_PATH_LIMITS_H
#define WENDREL_PATH_LIMITS_H

#include <cstddef>

// The fixed text buffers of a run decide these limits.
inline constexpr std::size_t kPathBufferSize = 256; // path, appPath, targetfile, names
inline constexpr std::size_t kMaxSubdirLen = 252;   // curSubdir holds 253 bytes

#endif
