#include "apps/http/wendrel/walk/walk.h"

#include "apps/http/wendrel/walk/tree_order.h"

#include "apps/http/wendrel/convert/file_conversion.h"
#include "apps/http/wendrel/convert/file_reader.h"

#include "apps/http/wendrel/sys/directory.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/same_file.h"
#include "apps/http/wendrel/sys/tree_fs.h"

#include "apps/http/wendrel/base/console.h"
#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/text.h"
#include "apps/http/wendrel/base/walk_path.h"

#include <map>
#include <optional>
#include <string>

namespace wendrel::walk {

namespace {

// Whether the file is an earlier output of the run, to be passed over; any
// other of the run's outputs met here is a content file and ends the run.
bool is_own_output(const RunConfig &config, const std::optional<sys::FileStatus> &info)
{
  const OwnOutput *output = info ? config.own_output(info->id) : nullptr;
  if (output != nullptr && !output->refusal.empty()) {
    base::fail(output->refusal);
  }
  return output != nullptr;
}

// One look per file where the listing says regular file: opened at once,
// links not followed, its fstat standing in for a stat by name. Whatever
// else it has become by now (a link, a FIFO, a device, gone) is looked at by
// name as before, so that no device is opened and every message stays.
void find_listed(const sys::DirEntry &entry, convert::FoundFile &found)
{
  if (entry.is_reg) {
    found.file = found.fs->open_file_nofollow_at(*found.dir, entry.name);
    if (found.file.ok()) {
      found.info = found.fs->status(found.file);
      if (found.info && found.info->kind == sys::FileKind::regular) {
        return;
      }
    }
    found.file.reset();
  }
  // Links followed, as the file will be read.
  found.info = found.fs->status_at(*found.dir, entry.name);
}

// The aliases' records follow the walk's files, in the order given, so the
// list from FS_ROOT meets them first. Every alias is checked before any is
// written.
std::vector<convert::ConvertedAlias> add_aliases(convert::Converter &converter,
                                                 const std::vector<options::Alias> &aliases)
{
  std::map<std::string_view, const convert::ConvertedFile *> by_name;
  for (const convert::ConvertedFile &file : converter.converted()) {
    by_name.emplace(file.qualifiedName, &file);
  }
  for (const options::Alias &alias : aliases) {
    if (by_name.count(alias.name) != 0) {
      base::fail(base::strprintf("Refused -alias: \"%s\": a file of the tree has that name\n", alias.name.c_str()));
    }
    if (by_name.count(alias.file) == 0) {
      base::fail(base::strprintf("Refused -alias: \"%s\": the run converts no file \"%s\"\n", alias.name.c_str(),
                                 alias.file.c_str()));
    }
  }
  std::vector<convert::ConvertedAlias> added;
  for (const options::Alias &alias : aliases) {
    base::info("aliasing %s to %s...\r\n", alias.name.c_str(), alias.file.c_str());
    added.push_back(converter.add_alias(alias.name, *by_name.at(alias.file)));
  }
  return added;
}

// Where the walk stands, and what it hands each file to.
class Walk : public DirectoryVisitor {
public:
  Walk(sys::TreeFs &fs, const RunConfig &config, RunState &state, convert::Converter &converter)
      : fs_(fs), config_(config), state_(state), converter_(converter)
  {
  }

  // The directory open as dir (curSubdir relative to the content
  // directory), in the order of visit_directory (walk/tree_order.cpp).
  void directory(const sys::TreeHandle &dir);

  void subdirectory(const sys::DirEntry &entry) override;
  void excluded_subdirectory(const std::string &path, const std::string &pattern) override;
  void file_pass() override;
  void file(const sys::DirEntry &entry, const rules::StoredForms *stored) override;
  void excluded_file(const std::string &path, const std::string &pattern) override;

private:
  [[noreturn]] void fail_changed(const char *name) const
  {
    base::fail(base::strprintf("Directory changed during the run: \"%s\"\n", base::walk_path(curSubdir, name).c_str()));
  }

  sys::TreeHandle open_listed(const sys::DirEntry &entry) const;

  sys::TreeFs &fs_;
  const RunConfig &config_;
  RunState &state_;
  convert::Converter &converter_;
  // The walked directory relative to the content directory: empty there,
  // else "/" and a name per level; at most kMaxSubdirLen characters.
  std::string curSubdir;
  // The walked directory, open.
  const sys::TreeHandle *dir_ = nullptr;
  // The walked directory's number for the workers.
  int ahead_directory_ = 0;
};

// Opens the listed subdirectory entry without following what the tree holds
// now: a link, or another directory moved into its place, would lead the
// walk out of the content tree.
sys::TreeHandle Walk::open_listed(const sys::DirEntry &entry) const
{
  const char *name = entry.name.c_str();
  bool not_a_directory = false;
  sys::TreeHandle dir = fs_.open_directory_at(*dir_, entry.name, not_a_directory);
  if (!dir.ok()) {
    if (not_a_directory) {
      fail_changed(name);
    }
    base::fail_invalid_path(name);
  }
  const std::optional<sys::FileStatus> info = fs_.status(dir);
  if (!info) {
    base::fail_invalid_path(name);
  }
  if (info->id != entry.id) {
    fail_changed(name);
  }
  if (!fs_.may_search(dir)) {
    base::fail_invalid_path(name);
  }
  return dir;
}

void Walk::subdirectory(const sys::DirEntry &entry)
{
  const char *name = entry.name.c_str();
  const std::size_t sublen = curSubdir.size();
  if (sublen == base::kMaxSubdirLen) {
    // A directory left out would make the run report success without its files.
    base::fail(base::strprintf("WARNING: cannot process sub due to path length restrictions: \"%s\"\n",
                               base::walk_path(curSubdir, name).c_str()));
  }
  const sys::TreeHandle sub = open_listed(entry);
  curSubdir = base::walk_path(curSubdir, name, base::kMaxSubdirLen);
  base::info("processing subdirectory %s/...\r\n", curSubdir.c_str());
  if (state_.deps != nullptr) {
    state_.deps->enter_dir(name);
  }
  const sys::TreeHandle *parent = dir_;
  const int ahead_directory = ahead_directory_;
  directory(sub);
  dir_ = parent;
  ahead_directory_ = ahead_directory;
  if (state_.deps != nullptr) {
    state_.deps->leave_dir();
  }
  curSubdir.resize(sublen);
}

void Walk::excluded_subdirectory(const std::string &path, const std::string &pattern)
{
  base::info("skipping %s/ by exclude pattern \"%s\" (-exclude: option)...\r\n", path.c_str(), pattern.c_str());
}

void Walk::file_pass()
{
  if (state_.prefetch) {
    state_.prefetch->file_pass(ahead_directory_);
  }
}

void Walk::excluded_file(const std::string &path, const std::string &pattern)
{
  base::info("skipping %s by exclude pattern \"%s\" (-exclude: option)...\r\n", path.c_str(), pattern.c_str());
}

// Converts the listed file unless it is a previous output, which is passed
// over silently, excluded or not, or excluded, which is never opened, or
// gives way to a stored form (stored, with "-precompressed:").
void Walk::file(const sys::DirEntry &entry, const rules::StoredForms *stored)
{
  const char *name = entry.name.c_str();
  convert::FoundFile found;
  found.fs = &fs_;
  found.dir = dir_;
  const rules::FilePlan plan = rules::plan_file(config_, curSubdir, name);
  if (plan.excluded) {
    found.info = fs_.status_at(*dir_, entry.name);
  } else {
    find_listed(entry, found);
  }
  if (is_own_output(config_, found.info)) {
    return;
  }
  if (plan.excluded) {
    base::info("skipping %s by exclude list (-x option)...\r\n", base::walk_path(curSubdir, name).c_str());
    return;
  }
  if (state_.deps != nullptr) {
    state_.deps->add_file(name);
  }
  if (stored != nullptr) {
    if (const auto replacement = stored->replacement(entry.name)) {
      base::info("skipping %s, as %s stands for %s (-precompressed option)...\r\n",
                 base::walk_path(curSubdir, name).c_str(), replacement->by.c_str(), replacement->stands_for.c_str());
      return;
    }
  }
  if (!plan.stored_form_of.empty()) {
    base::info("processing %s as %s...\r\n", base::walk_path(curSubdir, name).c_str(),
               base::walk_path(curSubdir, plan.stored_form_of).c_str());
    converter_.process_file(base::walk_path(curSubdir, plan.stored_form_of, base::kPathBufferSize - 1), name, plan,
                            found);
    return;
  }
  base::info("processing %s...\r\n", base::walk_path(curSubdir, name).c_str());
  converter_.process_file(base::walk_path(curSubdir, name, base::kPathBufferSize - 1), name, plan, found);
}

void Walk::directory(const sys::TreeHandle &dir)
{
  dir_ = &dir;
  // One listing serves both passes; the directory does not change between them.
  const sys::DirListing listing = list_directory(fs_, dir);
  ahead_directory_ = state_.prefetch ? state_.prefetch->directory_listed() : 0;
  if (state_.deps != nullptr) {
    state_.deps->add_current_dir();
  }
  if (!listing.ok()) {
    // Left out, its files would be missing from a run that reports success.
    base::fail(base::strprintf("Failed to list directory \"%s%s\"\n", config_.content_dir.c_str(), curSubdir.c_str()));
  }
  visit_directory(config_, curSubdir, listing, *this);
}

} // namespace

sys::TreeHandle open_content_dir(sys::TreeFs &fs, const RunConfig &config)
{
  sys::TreeHandle content = fs.open_directory(config.content_dir);
  if (!content.ok()) {
    base::fail_invalid_path(config.content_dir);
  }
  return content;
}

void check_start_dir(const RunConfig &config)
{
  const char *start = config.start_dir.c_str();
  if (!sys::open_directory(start).ok() || !sys::same_file(start, ".")) {
    base::fail_invalid_path(config.start_dir);
  }
}

int process_sub(sys::TreeFs &fs, const sys::TreeHandle &content, output::Sink &data_file, output::Sink &struct_file,
                const RunConfig &config, RunState &state)
{
  convert::Converter converter(data_file, struct_file, config.settings, config.keeps_converted,
                               state.deflater ? &*state.deflater : nullptr, state.prefetch ? &*state.prefetch : nullptr,
                               state.observer);
  converter.write_preamble();
  Walk walk(fs, config, state, converter);
  walk.directory(content);
  const int files = converter.records();
  state.aliases = add_aliases(converter, config.aliases);
  converter.write_trailer();
  state.converted = std::move(converter.converted());
  return files;
}

} // namespace wendrel::walk
