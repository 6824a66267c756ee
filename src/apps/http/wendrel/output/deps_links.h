#ifndef WENDREL_DEPS_LINKS_H
#define WENDREL_DEPS_LINKS_H

#include <string>
#include <vector>

// For a build tool that reads the dependency file on its own terms (CMake
// splits its paths at ";", writes "$" on unescaped and bends backslashes):
// every input that such a reading or Make and Ninja would bend is named
// through a symbolic link, dir/1, dir/2 and so on, made to point at it by
// its absolute path.
// Make and Ninja follow a link to the file's own time.

// Whether path goes through a link.
bool needs_deps_link(const std::string &path);

// Before anything else is made: ends the run when dir cannot hold the links.
void prepare_deps_links(const std::string &dir);

// The inputs as the dependency file names them, each link made or renewed.
// startDir: the directory a relative input is taken from.
std::vector<std::string> link_deps_inputs(const std::vector<std::string> &inputs, const std::string &dir,
                                          const std::string &startDir);

#endif
