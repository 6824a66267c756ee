#include "apps/http/wendrel/target_file/tree_outputs.h"

#include "apps/http/wendrel/deps/deps.h"

#include "apps/http/wendrel/output/intermediate_files.h"

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"
#include "apps/http/wendrel/sys/same_file.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <string_view>

namespace wendrel::target_file {

namespace {

// Whether path names a regular file inside root (a real path).
bool regular_file_in(const std::string &root, const std::string &path)
{
  if (!sys::is_regular_file(path)) {
    return false;
  }
  const std::optional<std::string> real = sys::real_path(path);
  return real && deps::within(root, *real);
}

// Whether the file's first bytes are head; a file that cannot be read counts as not.
bool begins_with(const std::string &path, std::string_view head)
{
  sys::Fd fd(sys::open_read_nonblocking(path.c_str()));
  if (!fd.ok()) {
    return false;
  }
  std::string start(head.size(), '\0');
  return sys::read_all(fd.get(), reinterpret_cast<unsigned char *>(start.data()), start.size()) && start == head;
}

bool earlier_target(const std::string &targetfile)
{
  return begins_with(targetfile, "#include \"vorn/apps/fs.h\"\r\n");
}

bool earlier_deps_file(const std::string &depfile, const std::string &targetfile)
{
  return begins_with(depfile, deps::make_escape(targetfile) + ":");
}

std::string tree_refusal(const char *what, const std::string &path)
{
  return base::strprintf("%s \"%s\" is a file of the content tree; choose another name\n", what, path.c_str());
}

// Whether path names a regular file that has another name too. That name
// may be a content file where neither the real path nor the walk finds it
// (a dot directory, a subdirectory under -s, a file named fsdata.tmp). An
// intermediate file by a second name is refused as such after the walk.
bool second_named(const std::string &path)
{
  const std::optional<sys::FileStatus> st = sys::file_status(path);
  return st && st->kind == sys::FileKind::regular && st->links > 1 &&
         !sys::same_file(path.c_str(), output::kDataFile) && !sys::same_file(path.c_str(), output::kStructFile);
}

// Whether path may be a content file: inside the tree (root, a real path,
// none when unknown) or with a second name.
bool maybe_content(const std::optional<std::string> &root, const std::string &path)
{
  return (root && regular_file_in(*root, path)) || second_named(path);
}

void refuse_stream_name(const char *what, const std::string &path)
{
  if (sys::names_data_stream(path)) {
    base::fail(
        base::strprintf("%s \"%s\" names a data stream of a file (\":\" after the drive letter); choose another name\n",
                        what, path.c_str()));
  }
}

} // namespace

void refuse_unfit_outputs(const std::string &targetfile, const std::optional<std::string> &depfile)
{
  refuse_stream_name("Target file", targetfile);
  if (depfile) {
    refuse_stream_name("Dependency file", *depfile);
  }
  // Written into, a FIFO would hold the run until read and a device take
  // the text; as the dependency file, it is refused before anything is made.
  if (const std::optional<sys::FileStatus> st = sys::file_status(targetfile); st && st->kind == sys::FileKind::other) {
    base::fail(
        base::strprintf("Target file \"%s\" exists and is no regular file; choose another name\n", targetfile.c_str()));
  }
}

void refuse_outputs_in_tree(const std::string &content_dir, const std::string &targetfile,
                            const std::optional<std::string> &depfile, const std::vector<std::string> &ssi_lists)
{
  // None: the start-up checks have entered it, but nothing of it can be found by name.
  const std::optional<std::string> root = sys::real_path(content_dir);
  if (maybe_content(root, targetfile) && !earlier_target(targetfile)) {
    base::fail(tree_refusal("Target file", targetfile));
  }
  // The target's second name is refused as the target, by check_deps_file.
  if (depfile && !deps::same_place(*depfile, targetfile) && maybe_content(root, *depfile) &&
      !earlier_deps_file(*depfile, targetfile)) {
    base::fail(tree_refusal("Dependency file", *depfile));
  }
  // Replaced, the list would be read as the next run's SSI list.
  for (const std::string &list : ssi_lists) {
    if (deps::same_place(targetfile, list)) {
      base::fail(base::strprintf("Target file \"%s\" is an SSI list file of this run; choose another name\n",
                                 targetfile.c_str()));
    }
  }
}

void refuse_report_in_tree(const std::string &content_dir, const std::string &report,
                           const std::vector<std::string> &inputs)
{
  const std::optional<std::string> root = sys::real_path(content_dir);
  const std::optional<std::string> dir = sys::real_path(sys::parent_of(report));
  if (maybe_content(root, report) || (root && dir && deps::within(*root, *dir))) {
    base::fail(base::strprintf("Refused -report: file \"%s\": it lies in the content tree; choose another name\n",
                               report.c_str()));
  }
  for (const std::string &input : inputs) {
    if (deps::same_place(report, input)) {
      base::fail(base::strprintf("Refused -report: file \"%s\": it is an input of this run; choose another name\n",
                                 report.c_str()));
    }
  }
}

std::vector<walk::OwnOutput> existing_outputs(const std::string &targetfile, const std::optional<std::string> &depfile)
{
  std::vector<walk::OwnOutput> found;
  // Only a regular file is read for its first line: opening a FIFO or a device has effects.
  const auto add = [&found](const std::string &path, const char *what, const auto &earlier) {
    if (const std::optional<sys::FileStatus> st = sys::file_status(path); st && st->kind == sys::FileKind::regular) {
      found.push_back({st->id, earlier() ? std::string() : tree_refusal(what, path)});
    }
  };
  add(targetfile, "Target file", [&] { return earlier_target(targetfile); });
  if (depfile) {
    add(*depfile, "Dependency file", [&] { return earlier_deps_file(*depfile, targetfile); });
  }
  return found;
}

} // namespace wendrel::target_file
