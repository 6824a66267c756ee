#include "walk/ahead_plan.h"

#include "base/path_limits.h"
#include "rules/file_plan.h"
#include "rules/stored_forms.h"
#include "rules/path_rules.h"
#include "output/intermediate_files.h"
#include "sys/file_status.h"
#include "sys/dir_listing.h"
#include "base/walk_path.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

namespace {

const std::vector<DirEntry> kNoEntries;

struct Planner {
  const RunConfig &config;
  AheadPlan plan;
  // As the walk keeps it: the path from the content directory, cut alike.
  std::string curSubdir;
  // The same directory as a path for listing and opening ("." at the top).
  std::string path = ".";

  // Whether -exclude: leaves out the subdirectory name of this directory.
  bool excluded_dir(const std::string &name) const
  {
    return !config.settings.exclude_patterns.empty() &&
           excluding_pattern(config.settings, walk_path(curSubdir, name)) != nullptr;
  }

  // What the walk converts and may compress; looked at last, as that costs a stat.
  bool wanted(const DirEntry &file, const std::string &file_path, std::optional<FileStatus> &info) const
  {
    if (file.is_dir || file.name == kDataFile || file.name == kStructFile ||
        pattern_excluding_file(config, curSubdir, file.name) ||
        !plan_file(config, curSubdir, file.name.c_str()).compress) {
      return false;
    }
    info = file_status(file_path.c_str());
    return info && info->kind == FileKind::regular &&
           std::none_of(config.own_outputs.begin(), config.own_outputs.end(),
                        [&](const OwnOutput &output) { return output.id == info->id; });
  }

  // As the walk finds them (walk.cpp).
  std::optional<StoredForms> stored_forms(const DirListing &listing) const
  {
    if (config.settings.precompressed.empty()) {
      return std::nullopt;
    }
    std::set<std::string, std::less<>> files;
    for (const DirEntry &file : listing.entries()) {
      if (!file.is_dir && file.name != kDataFile && file.name != kStructFile &&
          !pattern_excluding_file(config, curSubdir, file.name)) {
        files.insert(file.name);
      }
    }
    return StoredForms(config, curSubdir, std::move(files));
  }

  // The walk's order (see the note in walk.cpp): subdirectories first, then
  // the directory's own files.
  void directory()
  {
    const int number = static_cast<int>(plan.passes.size());
    plan.passes.push_back(0);
    const DirListing listing(path.c_str());
    for (const DirEntry &file : config.settings.processSubs ? listing.entries() : kNoEntries) {
      if (file.is_dir && enters_by_name(config.settings, file.name) && curSubdir.size() < kMaxSubdirLen &&
          !excluded_dir(file.name)) {
        const std::size_t sublen = curSubdir.size();
        const std::size_t pathlen = path.size();
        curSubdir = walk_path(curSubdir, file.name, kMaxSubdirLen);
        path = walk_path(path, file.name);
        directory();
        curSubdir.resize(sublen);
        path.resize(pathlen);
      }
    }
    plan.passes[static_cast<std::size_t>(number)] = plan.files.size();
    const std::optional<StoredForms> stored = stored_forms(listing);
    for (const DirEntry &file : listing.entries()) {
      std::optional<FileStatus> info;
      const std::string file_path = walk_path(path, file.name);
      // A file that gives way to its stored form is never read.
      if (wanted(file, file_path, info) && !(stored && stored->replacement(file.name))) {
        plan.files.push_back({file_path, file.name, number, static_cast<std::size_t>(info->size)});
      }
    }
  }
};

} // namespace

AheadPlan plan_ahead(const RunConfig &config)
{
  Planner planner{config, {}, {}};
  planner.directory();
  return std::move(planner.plan);
}
