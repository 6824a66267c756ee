/*
 * Compares files by identity rather than by path, so hard links to one file match; two missing
 * files do not.
 */
#include "apps/http/wendrel/sys/same_file.h"

#include "apps/http/wendrel/sys/file_status.h"

namespace wendrel::sys {

std::optional<FileId> file_id(const char *path)
{
  const std::optional<FileStatus> st = file_status(path);
  if (!st) {
    return std::nullopt;
  }
  return st->id;
}

bool same_file(const char *a, const char *b)
{
  const std::optional<FileId> id = file_id(a);
  return id && id == file_id(b);
}

} // namespace wendrel::sys
