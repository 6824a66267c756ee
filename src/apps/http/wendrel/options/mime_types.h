#ifndef WENDREL_MIME_TYPES_H
#define WENDREL_MIME_TYPES_H

#include "apps/http/wendrel/options/settings.h"

#include <string_view>

namespace wendrel::options {

// Adds the entries of one "-mime:" value, "<ext>=<type>[,<ext>=<type>...]",
// to types; a later entry for an extension replaces the earlier one. An entry
// that could bend the header (no "=", an empty side, a type over 200
// characters or with a byte outside printable ASCII) ends the run.
void add_mime_types(MimeTypes &types, std::string_view value);

} // namespace wendrel::options

#endif
