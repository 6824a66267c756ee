#ifndef WENDREL_OPEN_FILE_H
#define WENDREL_OPEN_FILE_H

#include "sys/fd.h"

// A port provides opening for reading that never waits (a FIFO without a
// writer fails instead), never makes a terminal the controlling one, is not
// inherited by child processes and, where asked, follows no link.

// Opens path for reading, links followed.
Fd open_for_reading(const char *path);

// Opens path, relative to the open directory dir, for reading, links followed.
Fd open_for_reading_at(int dir, const char *path);

// Opens the entry name of the working directory for reading; fails on a link.
Fd open_for_reading_nofollow(const char *name);

#endif
