#include "apps/http/wendrel/walk/tree_order.h"

#include "apps/http/wendrel/output/intermediate_files.h"

#include "apps/http/wendrel/rules/path_rules.h"

#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/walk_path.h"

#include <set>

namespace wendrel::walk {

namespace {

// Order of the walk: DirListing puts directories before other entries,
// each group in byte order. So in every directory the subdirectories are
// walked first, in that order, then its files; this conversion order
// decides the C name suffixes and the record links, and the last file of
// the content directory becomes FS_ROOT. _wendrel_glob_inputs in
// cmake/wendrelFsdata.cmake lists the same files (tests/package/glob_agrees.sh).

// By name, as the directory names them: on Windows "FSDATA.TMP" is fsdata.tmp.
bool is_intermediate_file(const std::string &name)
{
  return sys::same_name(name, output::kDataFile) || sys::same_name(name, output::kStructFile);
}

// With "-precompressed:": the directory's files, to find stored forms among.
std::optional<rules::StoredForms> stored_forms(const RunConfig &config, const std::string &dir,
                                               const sys::DirListing &listing)
{
  if (config.settings.precompressed.empty()) {
    return std::nullopt;
  }
  // A stored form left out by -exclude: stands for nothing: its twin is converted.
  std::set<std::string, std::less<>> files;
  for (const sys::DirEntry &entry : listing.entries()) {
    if (!entry.is_dir && !is_intermediate_file(entry.name) && !rules::pattern_excluding_file(config, dir, entry.name)) {
      files.insert(entry.name);
    }
  }
  return rules::StoredForms(config, dir, std::move(files));
}

// The -exclude: pattern that leaves out the subdirectory name of dir, or null.
const std::string *pattern_excluding_dir(const options::Settings &settings, const std::string &dir,
                                         const std::string &name)
{
  // Without patterns no path is built: this is asked of every entry.
  if (settings.exclude_patterns.empty()) {
    return nullptr;
  }
  return rules::excluding_pattern(settings, base::walk_path(dir, name));
}

} // namespace

void visit_directory(const RunConfig &config, const std::string &dir, const sys::DirListing &listing,
                     DirectoryVisitor &visitor)
{
  const options::Settings &settings = config.settings;
  if (settings.processSubs) {
    for (const sys::DirEntry &entry : listing.entries()) {
      // Passes over ".", ".." and every directory whose name begins with a
      // dot, but those -dotdirs: names.
      if (!entry.is_dir || !rules::enters_by_name(settings, entry.name)) {
        continue;
      }
      if (const std::string *pattern = pattern_excluding_dir(settings, dir, entry.name)) {
        visitor.excluded_subdirectory(base::walk_path(dir, entry.name), *pattern);
      } else {
        visitor.subdirectory(entry);
      }
    }
  }
  visitor.file_pass();
  const std::optional<rules::StoredForms> stored = stored_forms(config, dir, listing);
  for (const sys::DirEntry &entry : listing.entries()) {
    if (entry.is_dir || is_intermediate_file(entry.name)) {
      continue;
    }
    if (const std::string *pattern = rules::pattern_excluding_file(config, dir, entry.name)) {
      visitor.excluded_file(base::walk_path(dir, entry.name), *pattern);
    } else {
      visitor.file(entry, stored ? &*stored : nullptr);
    }
  }
}

} // namespace wendrel::walk
