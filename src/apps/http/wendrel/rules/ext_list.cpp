#include "apps/http/wendrel/rules/ext_list.h"

namespace wendrel::rules {

namespace {

bool ends_with_entry(std::string_view filename, std::string_view entry)
{
  const std::size_t entry_len = entry.size();
  const std::size_t name_len = filename.size();
  return entry_len < name_len && filename[name_len - entry_len - 1] == '.' &&
         filename.substr(name_len - entry_len) == entry;
}

} // namespace

// _wendrel_ext_in_list in cmake/wendrelFsdata.cmake matches the same way;
// a change here must be made there too.
bool ext_in_list(std::string_view filename, const std::optional<std::string> &ext_list)
{
  if (!ext_list) {
    return false;
  }
  // Entries run up to the next comma: a leading or doubled comma gives an
  // empty entry, a trailing one gives none.
  std::string_view rest = *ext_list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (ends_with_entry(filename, rest.substr(0, comma))) {
      return true;
    }
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return false;
}

bool file_to_exclude(const options::Settings &settings, std::string_view filename)
{
  return ext_in_list(filename, settings.exclude_list);
}

bool file_can_be_compressed(const options::Settings &settings, std::string_view filename)
{
  return !ext_in_list(filename, settings.ncompress_list);
}

} // namespace wendrel::rules
