#include "apps/http/wendrel/output/whole_file.h"

#include "apps/http/wendrel/output/beside.h"

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/fatal.h"

#include <optional>

namespace wendrel::output {

namespace {

// Where the new file is renamed: path, or the regular file a link there
// names, so that the link stays a link as the target's does.
std::string whole_file_place(const std::string &path)
{
  const sys::LinkStatus found = sys::link_status_or_absent(path);
  if (found.status && found.status->kind == sys::FileKind::other && sys::is_regular_file(path)) {
    return sys::real_path(path).value_or(path);
  }
  return path;
}

} // namespace

void write_whole_file(const std::string &path, std::string_view text)
{
  const std::string place = whole_file_place(path);
  std::optional<BesideFile> beside = create_beside(place);
  if (!beside) {
    base::fail_file("create", path);
  }
  const bool written = sys::write_all(beside->fd.get(), text.data(), text.size());
  if (!beside->fd.close() || !written || !sys::rename_replacing(beside->name, place)) {
    sys::remove_name(beside->name);
    base::fail_file("write", path);
  }
}

} // namespace wendrel::output
