#ifndef WENDREL_EXT_LIST_H
#define WENDREL_EXT_LIST_H

#include "options/settings.h"

#include <optional>
#include <string>
#include <string_view>

// Non-zero when filename ends in "." and one entry of the comma-separated
// ext_list, byte for byte. An unset list matches nothing.
int ext_in_list(std::string_view filename, const std::optional<std::string> &ext_list);

// Non-zero when the exclude list (-x:) names the file's extension.
int file_to_exclude(const Settings &settings, std::string_view filename);

// Non-zero when the file may be compressed: the no-compression list (-xc:)
// does not name its extension.
int file_can_be_compressed(const Settings &settings, std::string_view filename);

#endif
