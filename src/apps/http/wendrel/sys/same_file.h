#ifndef WENDREL_SAME_FILE_H
#define WENDREL_SAME_FILE_H

#include "apps/http/wendrel/sys/file_id.h"

#include <optional>

namespace wendrel::sys {

// Built on the file's status, so that file_id.h, which the status includes
// for FileId, includes nothing of it.

// The file path names once links are followed, or none when it cannot be stat'ed.
std::optional<FileId> file_id(const char *path);

// Whether a and b both exist and name one file.
bool same_file(const char *a, const char *b);

} // namespace wendrel::sys

#endif
