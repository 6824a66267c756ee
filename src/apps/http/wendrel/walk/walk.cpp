#include "walk/walk.h"

#include "base/console.h"
#include "base/fatal.h"
#include "base/path_limits.h"
#include "base/text.h"
#include "convert/file_conversion.h"
#include "convert/file_reader.h"
#include "output/intermediate_files.h"
#include "rules/stored_forms.h"
#include "rules/path_rules.h"
#include "sys/dir_listing.h"
#include "sys/directory.h"
#include "sys/file_status.h"
#include "sys/open_file.h"
#include "sys/paths.h"
#include "base/walk_path.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

// Order of the walk: DirListing puts directories before other entries,
// each group in byte order. So in every directory the
// subdirectories are walked first, in that order, then its files; this
// conversion order decides the C name suffixes and the record links, and the
// last file of the content directory becomes FS_ROOT.

// By name, as the directory names them: on Windows "FSDATA.TMP" is fsdata.tmp.
bool is_intermediate_file(const char *name)
{
  return same_name(name, kDataFile) || same_name(name, kStructFile);
}

// Whether the file is an earlier output of the run, to be passed over; any
// other of the run's outputs met here is a content file and ends the run.
bool is_own_output(const RunConfig &config, const std::optional<FileStatus> &info)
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
    found.fd.reset(open_read_nofollow(entry.name.c_str()).release());
    if (found.fd.ok()) {
      found.info = fd_status(found.fd.get());
      if (found.info && found.info->kind == FileKind::regular) {
        return;
      }
    }
    found.fd.reset(-1);
  }
  // Links followed, as the file will be read.
  found.info = file_status(entry.name.c_str());
}

// Whether -exclude: leaves out the subdirectory name of the walked
// directory dir, which is then never opened or listed.
bool excluded_dir_by_pattern(const Settings &settings, const std::string &dir, const std::string &name)
{
  // Without patterns no path is built: this is asked of every entry.
  if (settings.exclude_patterns.empty()) {
    return false;
  }
  const std::string path = walk_path(dir, name);
  const std::string *pattern = excluding_pattern(settings, path);
  if (pattern != nullptr) {
    info("skipping %s/ by exclude pattern \"%s\" (-exclude: option)...\r\n", path.c_str(), pattern->c_str());
  }
  return pattern != nullptr;
}

// Whether -exclude: leaves out the file name of the walked directory dir,
// which is then never opened (see pattern_excluding_file).
bool excluded_file_by_pattern(const RunConfig &config, const std::string &dir, const std::string &name)
{
  const std::string *pattern = pattern_excluding_file(config, dir, name);
  if (pattern != nullptr) {
    info("skipping %s by exclude pattern \"%s\" (-exclude: option)...\r\n", walk_path(dir, name).c_str(),
         pattern->c_str());
  }
  return pattern != nullptr;
}

// The aliases' records follow the walk's files, in the order given, so the
// list from FS_ROOT meets them first. Every alias is checked before any is
// written.
std::vector<ConvertedAlias> add_aliases(Converter &converter, const std::vector<Alias> &aliases)
{
  std::map<std::string_view, const ConvertedFile *> by_name;
  for (const ConvertedFile &file : converter.converted()) {
    by_name.emplace(file.qualifiedName, &file);
  }
  for (const Alias &alias : aliases) {
    if (by_name.count(alias.name) != 0) {
      fail(strprintf("Refused -alias: \"%s\": a file of the tree has that name\n", alias.name.c_str()));
    }
    if (by_name.count(alias.file) == 0) {
      fail(strprintf("Refused -alias: \"%s\": the run converts no file \"%s\"\n", alias.name.c_str(),
                     alias.file.c_str()));
    }
  }
  std::vector<ConvertedAlias> added;
  for (const Alias &alias : aliases) {
    info("aliasing %s to %s...\r\n", alias.name.c_str(), alias.file.c_str());
    added.push_back(converter.add_alias(alias.name, *by_name.at(alias.file)));
  }
  return added;
}

// Where the walk stands, and what it hands each file to.
class Walk {
public:
  Walk(const RunConfig &config, RunState &state, Converter &converter)
      : config_(config), state_(state), converter_(converter)
  {
  }

  // The working directory (curSubdir relative to the content directory):
  // every subdirectory first, then its own files. Returns the number of
  // files converted; on return the working directory is as on entry.
  int directory();

private:
  [[noreturn]] void fail_changed(const char *name) const
  {
    fail(strprintf("Directory changed during the run: \"%s\"\n", walk_path(curSubdir, name).c_str()));
  }

  void enter_listed(const DirEntry &entry) const;
  int subdirectory(const DirEntry &entry);
  bool file(const DirEntry &entry, const StoredForms *stored);
  std::optional<StoredForms> stored_forms(const DirListing &listing) const;

  const RunConfig &config_;
  RunState &state_;
  Converter &converter_;
  // The walked directory relative to the content directory: empty there,
  // else "/" and a name per level; at most kMaxSubdirLen characters.
  std::string curSubdir;
};

// Changes into the listed subdirectory entry without following what the
// tree holds now: a link, or another directory moved into its place, would
// lead the walk out of the content tree.
void Walk::enter_listed(const DirEntry &entry) const
{
  const char *name = entry.name.c_str();
  bool not_a_directory = false;
  const Fd dir = open_directory_nofollow(name, not_a_directory);
  if (!dir.ok()) {
    if (not_a_directory) {
      fail_changed(name);
    }
    fail_invalid_path(name);
  }
  const std::optional<FileStatus> info = fd_status(dir.get());
  if (!info) {
    fail_invalid_path(name);
  }
  if (info->id != entry.id) {
    fail_changed(name);
  }
  if (!enter_directory(dir)) {
    fail_invalid_path(name);
  }
}

int Walk::subdirectory(const DirEntry &entry)
{
  const char *name = entry.name.c_str();
  const std::size_t sublen = curSubdir.size();
  if (sublen == kMaxSubdirLen) {
    // A directory left out would make the run report success without its files.
    fail(strprintf("WARNING: cannot process sub due to path length restrictions: \"%s\"\n",
                   walk_path(curSubdir, name).c_str()));
  }
  // The way back, kept from before the descent: ".." follows whatever the
  // tree holds by then.
  const Fd parent = open_directory(".");
  if (!parent.ok()) {
    fail(strprintf("Unable to get back to parent dir of: \"%s\".\r\n", name));
  }
  enter_listed(entry);
  curSubdir = walk_path(curSubdir, name, kMaxSubdirLen);
  info("processing subdirectory %s/...\r\n", curSubdir.c_str());
  if (state_.deps != nullptr) {
    state_.deps->enter_dir(name);
  }
  const int files = directory();
  if (!enter_directory(parent)) {
    fail(strprintf("Unable to get back to parent dir of: \"%s\".\r\n", name));
  }
  if (state_.deps != nullptr) {
    state_.deps->leave_dir();
  }
  curSubdir.resize(sublen);
  return files;
}

// With "-precompressed:": the directory's files, to find stored forms among.
std::optional<StoredForms> Walk::stored_forms(const DirListing &listing) const
{
  if (config_.settings.precompressed.empty()) {
    return std::nullopt;
  }
  // A stored form left out by -exclude: stands for nothing: its twin is converted.
  std::set<std::string, std::less<>> files;
  for (const DirEntry &entry : listing.entries()) {
    if (!entry.is_dir && !is_intermediate_file(entry.name.c_str()) &&
        !pattern_excluding_file(config_, curSubdir, entry.name)) {
      files.insert(entry.name);
    }
  }
  return StoredForms(config_, curSubdir, std::move(files));
}

// Converts the listed file unless it is a previous output, which is passed
// over silently, excluded or not, or excluded, which is never opened, or
// gives way to a stored form (stored, with "-precompressed:").
// Returns whether it was converted.
bool Walk::file(const DirEntry &entry, const StoredForms *stored)
{
  const char *name = entry.name.c_str();
  FoundFile found;
  const FilePlan plan = plan_file(config_, curSubdir, name);
  if (plan.excluded) {
    found.info = file_status(name);
  } else {
    find_listed(entry, found);
  }
  if (is_own_output(config_, found.info)) {
    return false;
  }
  if (plan.excluded) {
    info("skipping %s by exclude list (-x option)...\r\n", walk_path(curSubdir, name).c_str());
    return false;
  }
  if (state_.deps != nullptr) {
    state_.deps->add_file(name);
  }
  if (stored != nullptr) {
    if (const auto replacement = stored->replacement(entry.name)) {
      info("skipping %s, as %s stands for %s (-precompressed option)...\r\n", walk_path(curSubdir, name).c_str(),
           replacement->by.c_str(), replacement->stands_for.c_str());
      return false;
    }
  }
  if (!plan.stored_form_of.empty()) {
    info("processing %s as %s...\r\n", walk_path(curSubdir, name).c_str(),
         walk_path(curSubdir, plan.stored_form_of).c_str());
    converter_.process_file(walk_path(curSubdir, plan.stored_form_of, kPathBufferSize - 1), name, plan, found);
    return true;
  }
  info("processing %s...\r\n", walk_path(curSubdir, name).c_str());
  converter_.process_file(walk_path(curSubdir, name, kPathBufferSize - 1), name, plan, found);
  return true;
}

int Walk::directory()
{
  // One listing serves both passes; the directory does not change between them.
  const DirListing listing(".");
  const int ahead_directory = state_.prefetch ? state_.prefetch->directory_listed() : 0;
  if (state_.deps != nullptr) {
    state_.deps->add_current_dir();
  }
  if (!listing.ok()) {
    // Left out, its files would be missing from a run that reports success.
    fail(strprintf("Failed to list directory \"%s%s\"\n", config_.content_dir.c_str(), curSubdir.c_str()));
  }
  int filesProcessed = 0;
  if (config_.settings.processSubs) {
    for (const DirEntry &entry : listing.entries()) {
      // Passes over ".", ".." and every directory whose name begins with a
      // dot, but those -dotdirs: names.
      if (entry.is_dir && enters_by_name(config_.settings, entry.name) &&
          !excluded_dir_by_pattern(config_.settings, curSubdir, entry.name)) {
        filesProcessed += subdirectory(entry);
      }
    }
  }
  if (state_.prefetch) {
    state_.prefetch->file_pass(ahead_directory);
  }
  const std::optional<StoredForms> stored = stored_forms(listing);
  for (const DirEntry &entry : listing.entries()) {
    if (!entry.is_dir && !is_intermediate_file(entry.name.c_str()) &&
        !excluded_file_by_pattern(config_, curSubdir, entry.name) && file(entry, stored ? &*stored : nullptr)) {
      ++filesProcessed;
    }
  }
  return filesProcessed;
}

} // namespace

int process_sub(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state)
{
  Converter converter(data_file, struct_file, config.settings, config.keeps_converted,
                      state.deflater ? &*state.deflater : nullptr, state.prefetch ? &*state.prefetch : nullptr,
                      state.observer);
  converter.write_preamble();
  const int files = Walk(config, state, converter).directory();
  state.aliases = add_aliases(converter, config.aliases);
  converter.write_trailer();
  state.converted = std::move(converter.converted());
  return files;
}
