#ifndef WENDREL_WALK_PATH_H
#define WENDREL_WALK_PATH_H

#include <cstddef>
#include <string>
#include <string_view>

namespace wendrel::base {

// The one way a path is built from the walk's position: the walked
// directory dir ("" for the content directory, else "/" and a name per
// level, or any directory path), "/" and the entry's name, cut to at most
// max_len characters. The cuts in use: kMaxSubdirLen for the walked
// directory and the SSI list's paths, kPathBufferSize - 1 for a file's
// qualified name, none for messages and the dependency file.
std::string walk_path(std::string_view dir, std::string_view name, std::size_t max_len = std::string::npos);

} // namespace wendrel::base

#endif
