#ifndef WENDREL_DIRECTORY_H
#define WENDREL_DIRECTORY_H

#include "sys/fd.h"

// A port provides a handle of a directory that may be searched but not read,
// opened with or without following a link, and a change of the working
// directory into such a handle.

// Opens the directory path, links followed.
Fd open_directory(const char *path);

// Opens the directory entry name of the working directory without following
// a link; on failure, not_a_directory tells whether name is now a link or
// something other than a directory.
Fd open_directory_nofollow(const char *name, bool &not_a_directory);

// Makes dir the working directory; false when that fails.
bool enter_directory(const Fd &dir);

#endif
