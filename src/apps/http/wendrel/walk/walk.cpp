#include "walk/walk.h"

#include "base/console.h"
#include "base/fatal.h"
#include "convert/file_conversion.h"
#include "convert/file_reader.h"
#include "sys/directory.h"
#include "sys/file_info.h"
#include "sys/open_file.h"
#include "output/layout.h"
#include "base/path_limits.h"
#include "base/text.h"
#include "sys/dir_listing.h"
#include "walk/walk_path.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Order of the walk: DirListing puts directories before other entries,
// each group in byte order. So in every directory the
// subdirectories are walked first, in that order, then its files; this
// conversion order decides the C name suffixes and the record links, and the
// last file of the content directory becomes FS_ROOT.

bool is_intermediate_file(const char *name)
{
  return std::strcmp(name, kDataFile) == 0 || std::strcmp(name, kStructFile) == 0;
}

[[noreturn]] void fail_changed(const RunState &state, const char *name)
{
  fail(strprintf("Directory changed during the run: \"%s\"\n", walk_path(state.curSubdir, name).c_str()));
}

// Changes into the listed subdirectory entry without following what the
// tree holds now: a link, or another directory moved into its place, would
// lead the walk out of the content tree.
void enter_listed(const RunState &state, const DirEntry &entry)
{
  const char *name = entry.name.c_str();
  bool not_a_directory = false;
  const Fd dir = open_directory_nofollow(name, not_a_directory);
  if (!dir.ok()) {
    if (not_a_directory) {
      fail_changed(state, name);
    }
    fail_invalid_path(name);
  }
  const std::optional<FileInfo> info = file_info_of(dir.get());
  if (!info) {
    fail_invalid_path(name);
  }
  if (info->id != entry.id) {
    fail_changed(state, name);
  }
  if (!enter_directory(dir)) {
    fail_invalid_path(name);
  }
}

int walk_subdirectory(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state,
                      const DirEntry &entry)
{
  const char *name = entry.name.c_str();
  const std::size_t sublen = state.curSubdir.size();
  if (sublen == kMaxSubdirLen) {
    // A directory left out would make the run report success without its files.
    fail(strprintf("WARNING: cannot process sub due to path length restrictions: \"%s\"\n",
                   walk_path(state.curSubdir, name).c_str()));
  }
  // The way back, kept from before the descent: ".." follows whatever the
  // tree holds by then.
  const Fd parent = open_directory(".");
  if (!parent.ok()) {
    fail(strprintf("Unable to get back to parent dir of: \"%s\".\r\n", name));
  }
  enter_listed(state, entry);
  state.curSubdir = walk_path(state.curSubdir, name, kMaxSubdirLen);
  info("processing subdirectory %s/...\r\n", state.curSubdir.c_str());
  if (state.deps != nullptr) {
    state.deps->enter_dir(name);
  }
  const int files = process_sub(data_file, struct_file, config, state);
  if (!enter_directory(parent)) {
    fail(strprintf("Unable to get back to parent dir of: \"%s\".\r\n", name));
  }
  if (state.deps != nullptr) {
    state.deps->leave_dir();
  }
  state.curSubdir.resize(sublen);
  return files;
}

// Whether the file is an earlier output of the run, to be passed over; any
// other of the run's outputs met here is a content file and ends the run.
bool is_own_output(const RunConfig &config, const std::optional<FileInfo> &info)
{
  if (!info) {
    return false;
  }
  for (const OwnOutput &output : config.own_outputs) {
    if (output.id == info->id) {
      if (!output.refusal.empty()) {
        fail(output.refusal);
      }
      return true;
    }
  }
  return false;
}

// One look per file where the listing says regular file: opened at once,
// links not followed, its fstat standing in for a stat by name. Whatever
// else it has become by now (a link, a FIFO, a device, gone) is looked at by
// name as before, so that no device is opened and every message stays.
void find_listed(const DirEntry &entry, FoundFile &found)
{
  if (entry.is_reg) {
    found.fd.reset(open_for_reading_nofollow(entry.name.c_str()).release());
    if (found.fd.ok()) {
      found.info = file_info_of(found.fd.get());
      if (found.info && found.info->regular) {
        return;
      }
    }
    found.fd.reset(-1);
  }
  // Links followed, as the file will be read.
  found.info = file_info(entry.name.c_str());
}

} // namespace

int process_sub(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state)
{
  // One listing serves both passes; the directory does not change between them.
  const DirListing listing(".");
  const int ahead_directory = state.prefetch ? state.prefetch->directory_listed() : 0;
  if (state.deps != nullptr) {
    state.deps->add_current_dir();
  }
  if (!listing.ok()) {
    // Left out, its files would be missing from a run that reports success.
    fail(strprintf("Failed to list directory \"%s%s\"\n", config.content_dir.c_str(), state.curSubdir.c_str()));
  }
  int filesProcessed = 0;
  if (config.settings.processSubs) {
    for (const DirEntry &file : listing.entries()) {
      // Passes over ".", ".." and every directory whose name begins with a dot.
      if (file.name[0] != '.' && file.is_dir) {
        filesProcessed += walk_subdirectory(data_file, struct_file, config, state, file);
      }
    }
  }
  if (state.prefetch) {
    state.prefetch->file_pass(ahead_directory);
  }
  for (const DirEntry &file : listing.entries()) {
    const char *name = file.name.c_str();
    if (file.is_dir || is_intermediate_file(name)) {
      continue;
    }
    // A previous output is passed over silently, excluded or not; an
    // excluded file is never opened.
    FoundFile found;
    const FilePlan plan = plan_file(config, state.curSubdir, name);
    const bool excluded = plan.excluded;
    if (excluded) {
      found.info = file_info(name);
    } else {
      find_listed(file, found);
    }
    if (is_own_output(config, found.info)) {
      continue;
    }
    if (excluded) {
      info("skipping %s by exclude list (-x option)...\r\n", walk_path(state.curSubdir, name).c_str());
      continue;
    }
    if (state.deps != nullptr) {
      state.deps->add_file(name);
    }
    info("processing %s...\r\n", walk_path(state.curSubdir, name).c_str());
    process_file(data_file, struct_file, config, state, name, plan, found);
    ++filesProcessed;
  }
  return filesProcessed;
}
