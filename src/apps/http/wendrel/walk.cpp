#include "walk.h"

#include "console.h"
#include "ext_list.h"
#include "fatal.h"
#include "file_conversion.h"
#include "layout.h"
#include "path_limits.h"
#include "text.h"
#include "tinydir.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Order of the walk: tinydir_open_sorted puts directories before other
// entries, each group in byte order. So in every directory the
// subdirectories are walked first, in that order, then its files; this
// conversion order decides the C name suffixes and the record links, and the
// last file of the content directory becomes FS_ROOT.

// A listing released on every path out of its scope.
class Listing {
public:
  Listing() { ok_ = tinydir_open_sorted(&dir_, ".") == 0; }
  ~Listing() { tinydir_close(&dir_); }
  Listing(const Listing &) = delete;
  Listing &operator=(const Listing &) = delete;

  bool ok() const { return ok_; }
  const tinydir_dir &dir() const { return dir_; }

private:
  tinydir_dir dir_;
  bool ok_;
};

bool is_intermediate_file(const char *name)
{
  return std::strcmp(name, kDataFile) == 0 || std::strcmp(name, kRecordFile) == 0;
}

int walk_subdirectory(Sink &data_file, RawDataBuffer &file_buffer_c, Sink &struct_file, RunState &state,
                      const char *name)
{
  const std::size_t sublen = state.curSubdir.size();
  const std::size_t freelen = kMaxSubdirLen - sublen;
  if (freelen == 0) {
    std::printf("WARNING: cannot process sub due to path length restrictions: \"%s/%s\"\n",
                state.curSubdir.c_str(), name);
    return 0;
  }
  if (chdir(name) != 0) {
    fail_invalid_path(name);
  }
  // Only what fits of "/" and the name: at most freelen characters in all.
  state.curSubdir += '/';
  state.curSubdir.append(name, std::min(std::strlen(name), freelen - 1));
  info("processing subdirectory %s/...\r\n", state.curSubdir.c_str());
  const int files = process_sub(data_file, file_buffer_c, struct_file, state);
  if (chdir("..") != 0) {
    fail(strprintf("Unable to get back to parent dir of: \"%s\".\r\n", name));
  }
  state.curSubdir.resize(sublen);
  return files;
}

} // namespace

int process_sub(Sink &data_file, RawDataBuffer &file_buffer_c, Sink &struct_file, RunState &state)
{
  // One listing serves both passes; the directory does not change between them.
  const Listing listing;
  if (state.deps != nullptr) {
    state.deps->directory(state.curSubdir);
  }
  if (!listing.ok()) {
    return 0;
  }
  int filesProcessed = 0;
  const tinydir_dir &dir = listing.dir();
  tinydir_file file;
  if (state.settings.processSubs) {
    for (std::size_t i = 0; tinydir_readfile_n(&dir, &file, i) == 0; ++i) {
      // Passes over ".", ".." and every directory whose name begins with a dot.
      if (file.name[0] != '.' && file.is_dir) {
        filesProcessed += walk_subdirectory(data_file, file_buffer_c, struct_file, state, file.name);
      }
    }
  }
  for (std::size_t i = 0; tinydir_readfile_n(&dir, &file, i) == 0; ++i) {
    if (file.is_dir || is_intermediate_file(file.name)) {
      continue;
    }
    if (file_to_exclude(state.settings, file.name)) {
      info("skipping %s/%s by exclude list (-x option)...\r\n", state.curSubdir.c_str(), file.name);
      continue;
    }
    if (state.deps != nullptr) {
      state.deps->file(state.curSubdir, file.name);
    }
    info("processing %s/%s...\r\n", state.curSubdir.c_str(), file.name);
    process_file(data_file, file_buffer_c, struct_file, state, file.name);
    ++filesProcessed;
  }
  return filesProcessed;
}
