#include "apps/http/wendrel/output/whole_file.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/output/beside.h"
#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/paths.h"

#include <optional>

namespace {

// Where the new file is renamed: path, or the regular file a link there
// names, so that the link stays a link as the target's does.
std::string whole_file_place(const std::string &path)
{
  const wendrel::sys::LinkStatus found = wendrel::sys::link_status_or_absent(path);
  if (found.status && found.status->kind == wendrel::sys::FileKind::other && wendrel::sys::is_regular_file(path)) {
    return wendrel::sys::real_path(path).value_or(path);
  }
  return path;
}

} // namespace

void write_whole_file(const std::string &path, std::string_view text)
{
  const std::string place = whole_file_place(path);
  std::optional<BesideFile> beside = create_beside(place);
  if (!beside) {
    wendrel::base::fail_file("create", path);
  }
  const bool written = wendrel::sys::write_all(beside->fd.get(), text.data(), text.size());
  if (!beside->fd.close() || !written || !wendrel::sys::rename_replacing(beside->name, place)) {
    wendrel::sys::remove_name(beside->name);
    wendrel::base::fail_file("write", path);
  }
}
