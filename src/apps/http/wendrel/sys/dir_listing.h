#ifndef WENDREL_DIR_LISTING_H
#define WENDREL_DIR_LISTING_H

#include "sys/file_id.h"

#include <cstddef>
#include <vector>

// A small directory listing layer: reads a whole directory at once, with
// each entry's own type (links not followed), sorted for the walk.

struct tinydir_file {
  char name[256];
  int is_dir;
  // 1 when the listing itself says regular file, links not followed: such
  // an entry may be opened at once, without a stat by name first.
  int is_reg;
  // Of a directory only, as listed: what entering it must find again.
  FileId id;
};

struct tinydir_dir {
  std::size_t n_files = 0;
  std::vector<tinydir_file> files;
};

// Lists path whole and sorts it: every directory before every other entry,
// each group by name compared byte by byte as unsigned values, so that a
// name that begins a longer one comes first. "." and ".." are included.
// Returns 0, or -1 (holding nothing) when the directory cannot be opened or
// read, yields no entry, or the type of any one entry cannot be read.
int tinydir_open_sorted(tinydir_dir *dir, const char *path);

// Copies entry i into file; returns 0 for every i below n_files, else -1.
int tinydir_readfile_n(const tinydir_dir *dir, tinydir_file *file, std::size_t i);

// Releases what a successful open holds.
void tinydir_close(tinydir_dir *dir);

#endif
