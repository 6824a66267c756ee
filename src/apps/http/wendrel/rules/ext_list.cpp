#include "rules/ext_list.h"

namespace {

bool ends_with_entry(std::string_view filename, std::string_view entry)
{
  const std::size_t n = entry.size();
  const std::size_t f = filename.size();
  return n < f && filename[f - n - 1] == '.' && filename.substr(f - n) == entry;
}

} // namespace

// _wendrel_ext_in_list in cmake/wendrelFsdata.cmake matches the same way;
// a change here must be made there too.
int ext_in_list(std::string_view filename, const std::optional<std::string> &ext_list)
{
  if (!ext_list) {
    return 0;
  }
  // Entries run up to the next comma: a leading or doubled comma gives an
  // empty entry, a trailing one gives none.
  std::string_view rest = *ext_list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (ends_with_entry(filename, rest.substr(0, comma))) {
      return 1;
    }
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return 0;
}

int file_to_exclude(const Settings &settings, std::string_view filename)
{
  return ext_in_list(filename, settings.exclude_list);
}

int file_can_be_compressed(const Settings &settings, std::string_view filename)
{
  return !ext_in_list(filename, settings.ncompress_list);
}
