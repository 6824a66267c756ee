#ifndef WENDREL_DIRECTORY_H
#define WENDREL_DIRECTORY_H

#include "apps/http/wendrel/sys/fd.h"

namespace wendrel::sys {

// A port provides a handle of a directory that may be searched but not read,
// to open names from (the *_at calls) and to list (DirListing), opened by
// path with links followed or as an entry of an open directory without
// following a link; and whether names may be opened from it.

// Opens the directory path, links followed, when names may be opened from
// it (as a change into it would need).
Fd open_directory(const char *path);

// Opens the directory entry name of the open directory dir without
// following a link; on failure, not_a_directory tells whether name is now a
// link or something other than a directory. Whether names may be opened
// from it is may_search's to tell.
Fd open_directory_at(int dir, const char *name, bool &not_a_directory);

// Whether names may be opened from the open directory dir.
bool may_search(int dir);

} // namespace wendrel::sys

#endif
