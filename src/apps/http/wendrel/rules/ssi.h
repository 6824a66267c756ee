#ifndef WENDREL_SSI_H
#define WENDREL_SSI_H

#include "apps/http/wendrel/options/settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace wendrel::rules {

// Whether the file filename of the directory curSubdir is an SSI file: by
// the list when one is loaded, else by the SSI extensions anywhere in the
// name. Never with SSI support off.
bool is_ssi_file(const options::Settings &settings, const std::optional<options::SsiList> &list,
                 const std::string &curSubdir, std::string_view filename);

} // namespace wendrel::rules

#endif
