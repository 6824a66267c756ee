#ifndef WENDREL_PATHS_H
#define WENDREL_PATHS_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wendrel::sys {

// A port provides: the current directory, a path with
// every link resolved, making a directory and a symbolic link, telling a
// symbolic link by its name, removing a name, a rename that replaces an
// existing target in one step, the process's id for names of temporary
// files, and whether a path names a data stream of a file.

// The current directory, or none when it is longer than max - 1 characters
// or cannot be found.
std::optional<std::string> current_dir(std::size_t max);

// The path with every link and "." or ".." resolved, or none when it cannot be.
std::optional<std::string> real_path(const std::string &path);

// Makes the directory path; true too when a directory stands there already.
// Written once above the ports (sys/paths.cpp).
bool make_dir(const std::string &path);
enum class DirMade { made, exists, failed };
// What a port provides: makes the directory path, telling a name that
// exists already (a directory or not) from another failure.
DirMade create_dir(const std::string &path);
// Makes link a symbolic link to target; false when link exists.
bool make_symlink(const std::string &target, const std::string &link);
// Whether the name path itself is a symbolic link.
bool is_symbolic_link(const std::string &path);
// Removes the name path (a link itself, not what it names).
bool remove_name(const std::string &path);
// Renames from to to, replacing a file at to.
bool rename_replacing(const std::string &from, const std::string &to);

long process_id();

// Whether a and b name the same entry of one directory: byte for byte on
// POSIX systems; on Windows, whose file systems fold case, ignoring case.
bool same_name(std::string_view a, std::string_view b);

// Whether path names a data stream of a file rather than the file itself
// (Windows: a ":" after the drive letter, as in "fsdata.c:s").
bool names_data_stream(std::string_view path);

// Whether "\" separates the parts of a path as "/" does (Windows).
bool backslash_separates();
// The directory part of path: "." for a bare name, "/" for a name at the
// root. Written once above the ports (sys/paths.cpp).
std::string parent_of(const std::string &path);
// Whether build tools (Make, Ninja) take a symbolic link's time from what
// it names; on Windows they take the link's own.
bool build_tools_follow_links();
// The longest path in bytes that build tools find by a dependency file, or
// 0 where there is no such limit (Ninja on Windows stats none past MAX_PATH).
std::size_t build_tools_path_limit();

} // namespace wendrel::sys

#endif
