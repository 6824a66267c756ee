#ifndef WENDREL_DEPS_LINKS_H
#define WENDREL_DEPS_LINKS_H

#include "apps/http/wendrel/sys/fd.h"

#include <string>
#include <vector>

namespace wendrel::deps {

// For a build tool that reads the dependency file on its own terms (CMake
// splits its paths at ";", writes "$" and "#" unescaped and bends
// backslashes and colons): every input that such a reading or Make and
// Ninja would bend is named through a symbolic link, dir/1, dir/2 and so on,
// made to point at it by its absolute path.
// Make and Ninja follow a link to the file's own time; where they take the
// link's own (Windows), no link is made and the name stays missing.

// Whether path goes through a link.
bool needs_deps_link(const std::string &path);

// The folder holds only what wendrel made there: the marker file kLinksMarker,
// which names the one dependency file the links serve, and the links.
inline constexpr const char *kLinksMarker = ".wendrel-links";

class DepsLinks {
public:
  // Before anything is made: ends the run when dir cannot be made or
  // written, lies inside the content tree (by real paths), would hold one of
  // run_files (the target, the dependency file, the intermediate files, the
  // SSI lists), holds any entry wendrel did not make, or serves another
  // dependency file that still exists.
  DepsLinks(std::string dir, const std::string &depfile, const std::string &content_dir,
            const std::vector<std::string> &run_files);

  // Once the walk has succeeded: makes the folder and takes its lock, which
  // is held until this object is gone (so that runs sharing it come out as
  // if run in turn), and returns the inputs as the dependency file names
  // them, the folder holding exactly their links. startDir: the directory a
  // relative input is taken from.
  std::vector<std::string> link(const std::vector<std::string> &inputs, const std::string &startDir);

private:
  std::string dir_;
  // The marker's text, which names the dependency file by its absolute path.
  std::string marker_text_;
  sys::Fd lock_;
};

} // namespace wendrel::deps

#endif
