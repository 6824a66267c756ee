/*
 * Looks the variable up in the environment at each call, so unset, well-formed and malformed
 * values take three separate ways out.
 */
#include "apps/http/wendrel/options/source_date_epoch.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <cstdlib>

namespace wendrel::options {

std::optional<long long> source_date_epoch()
{
  const char *value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr) {
    return std::nullopt;
  }
  // A variable set to nothing is an empty string, not null, so it is parsed here.
  const std::optional<long long> seconds = base::decimal_count(value);
  if (!seconds) {
    base::fail(base::strprintf("Invalid SOURCE_DATE_EPOCH \"%s\": it must be a decimal count of seconds since "
                               "1970-01-01 00:00:00 UTC\n",
                               value));
  }
  return *seconds;
}

} // namespace wendrel::options
