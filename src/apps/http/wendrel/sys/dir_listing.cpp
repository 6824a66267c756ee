#include "apps/http/wendrel/sys/dir_listing.h"

#include <algorithm>
#include <new>

namespace wendrel::sys {

namespace {

bool listing_order(const DirEntry &a, const DirEntry &b)
{
  if (a.is_dir != b.is_dir) {
    return a.is_dir;
  }
  // Compares as unsigned char, as memcmp does: UTF-8 names by their bytes.
  return a.name < b.name;
}

} // namespace

DirListing::DirListing(const char *path)
    : DirListing([path](std::vector<DirEntry> &entries) { return read_dir_entries(path, entries); })
{
}

DirListing::DirListing(const std::function<bool(std::vector<DirEntry> &)> &read_entries)
{
  try {
    ok_ = read_entries(entries_) && !entries_.empty();
  } catch (const std::bad_alloc &) {
    ok_ = false; // no memory for the entries fails the listing
  }
  if (ok_) {
    std::sort(entries_.begin(), entries_.end(), listing_order);
  } else {
    entries_.clear();
  }
}

} // namespace wendrel::sys
