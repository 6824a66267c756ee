#ifndef WENDREL_EXT_LIST_H
#define WENDREL_EXT_LIST_H

#include "apps/http/wendrel/options/settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::rules {

// Whether filename ends in "." and one entry of the comma-separated
// ext_list, byte for byte. An unset list matches nothing.
bool ext_in_list(std::string_view filename, const std::optional<std::string> &ext_list);

// Whether the exclude list (-x:) names the file's extension.
bool file_to_exclude(const options::Settings &settings, std::string_view filename);

// Whether the file may be compressed: the no-compression list (-xc:) does
// not name its extension.
bool file_can_be_compressed(const options::Settings &settings, std::string_view filename);

} // namespace wendrel::rules

#endif
