#include "apps/http/wendrel/options/source_date_epoch.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace wendrel::options {

std::optional<long long> source_date_epoch()
{
  const char *value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr) {
    return std::nullopt;
  }
  const std::string_view text = value;
  long long seconds = 0;
  const auto [stop, err] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Digits only: from_chars would take a "-", and a blank or a sign is no count.
  if (text.empty() || text.front() == '-' || err != std::errc() || stop != text.data() + text.size()) {
    base::fail(base::strprintf("Invalid SOURCE_DATE_EPOCH \"%s\": it must be a decimal count of seconds since "
                               "1970-01-01 00:00:00 UTC\n",
                               value));
  }
  return seconds;
}

} // namespace wendrel::options
