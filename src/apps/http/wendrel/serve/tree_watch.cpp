/*
 * Describes a directory tree as one text, so that comparing two texts for equality shows a change.
 * Each file adds a line with its path and a line of numbers; a directory's name shows only through
 * files below it or when it cannot be listed. The sorted listing keeps the text the same for an
 * unchanged tree.
 */
#include "apps/http/wendrel/serve/tree_watch.h"

#include "apps/http/wendrel/sys/dir_listing.h"
#include "apps/http/wendrel/sys/file_status.h"

namespace wendrel::serve {

namespace {

void add_number(std::string &print, long long n)
{
  // The blank keeps 1, 23 apart from 12, 3.
  print += std::to_string(n);
  print += ' ';
}

void add_directory(std::string &print, const std::string &dir, const std::string &rel, bool subs, bool dot_dirs)
{
  const sys::DirListing listing((dir + rel).c_str());
  if (!listing.ok()) {
    print += rel + "\n(unlisted)\n";
    return;
  }
  for (const sys::DirEntry &entry : listing.entries()) {
    if (entry.name == "." || entry.name == "..") {
      continue;
    }
    const std::string path = rel + "/" + entry.name;
    // The type is that of the entry itself, so a link to a directory is noted like a file and not
    // entered.
    if (entry.is_dir) {
      if (subs && (dot_dirs || !entry.name.starts_with('.'))) {
        add_directory(print, dir, path, subs, dot_dirs);
      }
      continue;
    }
    print += path;
    print += '\n';
    // Links followed, as the walk reads them.
    if (const std::optional<sys::FileStatus> status = sys::file_status(dir + path)) {
      add_number(print, static_cast<int>(status->kind));
      add_number(print, status->size);
      add_number(print, static_cast<long long>(status->id.ino));
      add_number(print, status->modified.sec);
      add_number(print, status->modified.nsec);
      add_number(print, status->changed.sec);
      add_number(print, status->changed.nsec);
    }
    // Without a status this leaves an empty line, which differs from any line of numbers.
    print += '\n';
  }
}

} // namespace

std::string tree_fingerprint(const std::string &dir, bool subs, bool dot_dirs)
{
  std::string print;
  add_directory(print, dir, "", subs, dot_dirs);
  return print;
}

} // namespace wendrel::serve
