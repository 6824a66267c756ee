#include "apps/http/wendrel/target_file/join.h"

#include "apps/http/wendrel/target_file/file_copy.h"
#include "apps/http/wendrel/target_file/replace_target.h"

#include "apps/http/wendrel/output/intermediate_files.h"

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"
#include "apps/http/wendrel/sys/same_file.h"
#include "apps/http/wendrel/sys/signals.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

namespace wendrel::target_file {

namespace {

// The file to remove for a half-written target: the regular file that path
// names, through a symbolic link too (what would mislead the next build is
// the half-written file, not the link); empty when it is no regular file.
std::string removal_path(const std::string &path)
{
  if (!sys::is_regular_file(path)) {
    return {};
  }
  return sys::real_path(path).value_or(path);
}

void remove_if_regular(const std::string &path)
{
  const std::string doomed = removal_path(path);
  if (!doomed.empty()) {
    sys::remove_name(doomed);
  }
}

// While the target is written, a signal that ends the run removes the
// half-written target first. The signals are held from before a regular
// target is created until the handler knows what to remove; not for
// anything else, whose open may wait (a FIFO) and must stay interruptible.
class RemoveOnSignal {
public:
  explicit RemoveOnSignal(const std::string &targetfile) : on_signal_(regular_or_new(targetfile)) {}

  // Removes targetfile's regular file when one of the signals comes from now on.
  void arm(const std::string &targetfile) { on_signal_.arm(removal_path(targetfile)); }

private:
  static bool regular_or_new(const std::string &targetfile)
  {
    const std::optional<sys::FileStatus> st = sys::file_status(targetfile);
    return !st || st->kind == sys::FileKind::regular;
  }

  sys::RemoveFileOnSignal on_signal_;
};

} // namespace

void concat_files(const char *file1, const char *file2, const std::string &targetfile)
{
  RemoveOnSignal on_signal(targetfile);
  sys::Fd target(sys::create_truncated(targetfile.c_str()));
  if (target.get() < 0) {
    base::fail_file("open", targetfile);
  }
  on_signal.arm(targetfile);
  try {
    copy_file(file1, target.get(), targetfile);
    copy_file(file2, target.get(), targetfile);
    if (!target.close()) {
      base::fail_file("close", targetfile);
    }
  } catch (const base::Fatal &) {
    remove_if_regular(targetfile);
    throw;
  }
}

void make_target(output::IntermediateFiles &files, const std::string &targetfile, const std::string &content_dir)
{
  // Creating such a target would empty the input it is made from.
  if (sys::same_file(targetfile.c_str(), output::kDataFile) ||
      sys::same_file(targetfile.c_str(), output::kStructFile)) {
    base::fail(base::strprintf("Target file \"%s\" is an intermediate file of this run; choose another target\n",
                               targetfile.c_str()));
  }
  if (!replace_target(files, targetfile, content_dir)) {
    concat_files(output::kDataFile, output::kStructFile, targetfile);
    files.remove();
  }
}

} // namespace wendrel::target_file
