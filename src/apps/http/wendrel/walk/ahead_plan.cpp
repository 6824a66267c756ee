#include "apps/http/wendrel/walk/ahead_plan.h"

#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/walk_path.h"
#include "apps/http/wendrel/rules/file_plan.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/tree_fs.h"
#include "apps/http/wendrel/walk/tree_order.h"

#include <algorithm>
#include <optional>

namespace {

// Takes the tree in the walk's order (walk/tree_order.cpp), silently: what
// the walk reports or refuses is left to it.
struct Planner : DirectoryVisitor {
  Planner(wendrel::sys::TreeFs &f, const RunConfig &c) : fs(f), config(c) {}

  wendrel::sys::TreeFs &fs;
  const RunConfig &config;
  wendrel::convert::AheadPlan plan;
  // As the walk keeps it: the path from the content directory, cut alike.
  std::string curSubdir;
  // The same directory as a path from the content directory for the
  // workers ("." at the top), and open.
  std::string path = ".";
  const wendrel::sys::TreeHandle *dir = nullptr;
  // The listed directory's number.
  int number = 0;

  void directory(const wendrel::sys::TreeHandle &open)
  {
    dir = &open;
    number = static_cast<int>(plan.passes.size());
    plan.passes.push_back(0);
    const wendrel::sys::DirListing listing = list_directory(fs, open);
    visit_directory(config, curSubdir, listing, *this);
  }

  void subdirectory(const wendrel::sys::DirEntry &entry) override
  {
    // The walk ends the run there.
    if (curSubdir.size() >= wendrel::base::kMaxSubdirLen) {
      return;
    }
    bool not_a_directory = false;
    const wendrel::sys::TreeHandle sub = fs.open_directory_at(*dir, entry.name, not_a_directory);
    // The walk ends the run there too.
    if (!sub.ok()) {
      return;
    }
    const std::size_t sublen = curSubdir.size();
    const std::size_t pathlen = path.size();
    const wendrel::sys::TreeHandle *parent = dir;
    const int parent_number = number;
    curSubdir = wendrel::base::walk_path(curSubdir, entry.name, wendrel::base::kMaxSubdirLen);
    path = wendrel::base::walk_path(path, entry.name);
    directory(sub);
    curSubdir.resize(sublen);
    path.resize(pathlen);
    dir = parent;
    number = parent_number;
  }

  void file_pass() override { plan.passes[static_cast<std::size_t>(number)] = plan.files.size(); }

  // What the walk converts and may compress; looked at last, as that costs a stat.
  void file(const wendrel::sys::DirEntry &entry, const wendrel::rules::StoredForms *stored) override
  {
    // A file that gives way to its stored form is never read.
    if (!wendrel::rules::plan_file(config, curSubdir, entry.name.c_str()).compress || (stored && stored->replacement(entry.name))) {
      return;
    }
    const std::string file_path = wendrel::base::walk_path(path, entry.name);
    const std::optional<wendrel::sys::FileStatus> info = fs.status_at(*dir, entry.name);
    if (info && info->kind == wendrel::sys::FileKind::regular &&
        std::none_of(config.own_outputs.begin(), config.own_outputs.end(),
                     [&](const OwnOutput &output) { return output.id == info->id; })) {
      plan.files.push_back({file_path, entry.name, number, static_cast<std::size_t>(info->size)});
    }
  }

  void excluded_subdirectory(const std::string &, const std::string &) override {}
  void excluded_file(const std::string &, const std::string &) override {}
};

} // namespace

wendrel::convert::AheadPlan plan_ahead(wendrel::sys::TreeFs &fs, const RunConfig &config, const wendrel::sys::TreeHandle &content)
{
  Planner planner(fs, config);
  planner.directory(content);
  return std::move(planner.plan);
}
