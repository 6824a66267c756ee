#include "apps/http/wendrel/walk/ahead_plan.h"

#include "apps/http/wendrel/walk/tree_order.h"

#include "apps/http/wendrel/rules/file_plan.h"

#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/tree_fs.h"

#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/walk_path.h"

#include <optional>

namespace wendrel::walk {

namespace {

// Takes the tree in the walk's order (walk/tree_order.cpp), silently: what
// the walk reports or refuses is left to it.
struct Planner : DirectoryVisitor {
  Planner(sys::TreeFs &f, const RunConfig &c) : fs(f), config(c) {}

  sys::TreeFs &fs;
  const RunConfig &config;
  convert::AheadPlan plan;
  // As the walk keeps it: the path from the content directory, cut alike.
  std::string curSubdir;
  // The same directory as a path from the content directory for the
  // workers ("." at the top), and open.
  std::string path = ".";
  const sys::TreeHandle *dir = nullptr;
  // The listed directory's number.
  int number = 0;

  void directory(const sys::TreeHandle &open)
  {
    dir = &open;
    number = static_cast<int>(plan.passes.size());
    plan.passes.push_back(0);
    const sys::DirListing listing = list_directory(fs, open);
    visit_directory(config, curSubdir, listing, *this);
  }

  void subdirectory(const sys::DirEntry &entry) override
  {
    // The walk ends the run there.
    if (curSubdir.size() >= base::kMaxSubdirLen) {
      return;
    }
    bool not_a_directory = false;
    const sys::TreeHandle sub = fs.open_directory_at(*dir, entry.name, not_a_directory);
    // The walk ends the run there too.
    if (!sub.ok()) {
      return;
    }
    const std::size_t sublen = curSubdir.size();
    const std::size_t pathlen = path.size();
    const sys::TreeHandle *parent = dir;
    const int parent_number = number;
    curSubdir = base::walk_path(curSubdir, entry.name, base::kMaxSubdirLen);
    path = base::walk_path(path, entry.name);
    directory(sub);
    curSubdir.resize(sublen);
    path.resize(pathlen);
    dir = parent;
    number = parent_number;
  }

  void file_pass() override { plan.passes[static_cast<std::size_t>(number)] = plan.files.size(); }

  // What the walk converts and may compress; looked at last, as that costs a stat.
  void file(const sys::DirEntry &entry, const rules::StoredForms *stored) override
  {
    // A file that gives way to its stored form is never read.
    if (!rules::plan_file(config, curSubdir, entry.name.c_str()).compress ||
        (stored && stored->replacement(entry.name))) {
      return;
    }
    const std::optional<sys::FileStatus> info = fs.status_at(*dir, entry.name);
    if (info && info->kind == sys::FileKind::regular && config.own_output(info->id) == nullptr) {
      plan.files.push_back(
          {base::walk_path(path, entry.name), entry.name, number, static_cast<std::size_t>(info->size)});
    }
  }

  void excluded_subdirectory(const std::string &, const std::string &) override {}
  void excluded_file(const std::string &, const std::string &) override {}
};

} // namespace

convert::AheadPlan plan_ahead(sys::TreeFs &fs, const RunConfig &config, const sys::TreeHandle &content)
{
  Planner planner(fs, config);
  planner.directory(content);
  return std::move(planner.plan);
}

} // namespace wendrel::walk
