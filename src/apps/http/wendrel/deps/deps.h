#ifndef WENDREL_DEPS_H
#define WENDREL_DEPS_H

#include "apps/http/wendrel/walk/read_recorder.h"

#include <string>
#include <string_view>
#include <vector>

namespace wendrel::deps {

// The path as a dependency file names it: where "\\" separates parts (Windows), "/".
std::string deps_form(std::string_view path);

// A path as a name in a Make rule, as Make and Ninja read it: a blank, "#"
// or ":" gets a backslash (and the backslashes just before it are doubled, so
// that they stay themselves), "$" becomes "$$".
std::string make_escape(std::string_view path);

// The dependency file's text: "target:" and every input, then an empty rule
// for each input, so that a removed input does not stop Make.
std::string deps_text(std::string_view target, const std::vector<std::string> &inputs);

// Collects what a run reads, as paths that work from the start directory,
// for the dependency file. A path that a dependency file cannot hold ends
// the run when it is met.
class DepsRecorder : public walk::ReadRecorder {
public:
  // root: the content directory as the run uses it. linked: as for
  // check_deps_name.
  DepsRecorder(std::string root, bool linked) : walked_dir_(std::move(root)), linked_(linked) {}

  // A file read from the start directory (the SSI list).
  void add_input(const std::string &path);
  // The recorder keeps the whole path: curSubdir may hold a cut name.
  void enter_dir(const char *name) override;
  void leave_dir() override;
  void add_current_dir() override;
  void add_file(const char *name) override;

  const std::vector<std::string> &inputs() const { return inputs_; }

private:
  // The walk's current directory as a path from the start directory.
  std::string walked_dir_;
  bool linked_;
  // The length of walked_dir_ before each directory entered and not yet left.
  std::vector<std::size_t> depths_;
  std::vector<std::string> inputs_;
};

// Why path cannot stand in a dependency file that GNU Make and Ninja both
// read back as exactly that path ("holds ...", "ends in ..."), or empty when
// it can.
std::string deps_name_fault(std::string_view path);

// Ends the run, naming path, when deps_name_fault finds a fault. linked:
// the file is read by a tool that takes every other name as it stands (CMake,
// with links for the rest; see deps_links.h), so only a line break or a tab
// ends the run.
void check_deps_name(std::string_view path, bool linked);

// Whether a and b name one file, existing or not: the same file once links
// are followed, or the same name in the same directory.
bool same_place(const std::string &a, const std::string &b);

// Whether path is root or lies below it; both are real paths.
bool within(const std::string &root, const std::string &path);

// Before anything is created: ends the run when depfile would replace the
// target, an intermediate file, an SSI list file or anything but a regular
// file, or cannot be created, and when the target's name cannot stand in a
// dependency file (linked as for check_deps_name).
void check_deps_file(const std::string &depfile, const std::string &targetfile,
                     const std::vector<std::string> &ssi_lists, bool linked);

// Writes deps_text(target, inputs) to depfile through a temporary file
// beside it, renamed into place, so that no half-written file ever stands
// under its name. Ends the run on failure.
void write_deps_file(const std::string &depfile, std::string_view target, const std::vector<std::string> &inputs);

} // namespace wendrel::deps

#endif
