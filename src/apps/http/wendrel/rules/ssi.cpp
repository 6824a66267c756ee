/*
 * Decides from the name and the settings alone whether a file is SSI, without opening it; a loaded
 * list replaces the extension test entirely, even when it is empty.
 */
#include "apps/http/wendrel/rules/ssi.h"

#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/walk_path.h"

#include "apps/http/httpd_structs.h"

namespace wendrel::rules {

bool is_ssi_file(const options::Settings &settings, const std::optional<options::SsiList> &list,
                 const std::string &curSubdir, std::string_view filename)
{
  if (!settings.supportSsi) {
    return false;
  }
  if (!list) {
    for (const char *ext : vorn::http::g_pcSSIExtensions) {
      if (filename.find(ext) != std::string_view::npos) {
        return true;
      }
    }
    return false;
  }
  // The list path: cut as curSubdir would cut it, compared without its leading "/".
  const std::string composed = base::walk_path(curSubdir, filename, base::kMaxSubdirLen);
  // Relies on the composed path beginning with "/". A list line must equal the whole rest, so
  // "a.shtml" does not match "docs/a.shtml".
  const std::string_view list_path = std::string_view(composed).substr(1);
  for (const std::string &line : list->ssi_file_lines) {
    if (line == list_path) {
      return true;
    }
  }
  return false;
}

} // namespace wendrel::rules
