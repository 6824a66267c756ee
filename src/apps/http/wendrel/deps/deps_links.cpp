#include "apps/http/wendrel/deps/deps_links.h"

#include "apps/http/wendrel/deps/deps.h"

#include "apps/http/wendrel/sys/dir_listing.h"
#include "apps/http/wendrel/sys/file_change.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/lock.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace wendrel::deps {

bool needs_deps_link(const std::string &path)
{
  // CMake 3.25 also reads "\:" as "/:", and writes a colon unescaped for
  // Make and "#" for Ninja. Where no link can stand in (Windows), a name that
  // never exists would rerun every build for them, and a colon is only ever
  // a drive letter's.
  const char *bent = sys::build_tools_follow_links() ? "$;\\:#" : "$;\\";
  return deps_form(path).find_first_of(bent) != std::string::npos || !deps_name_fault(path).empty();
}

namespace {

constexpr std::string_view kMarkerHead = "wendrel dependency links of ";

// The directory part of path and its last name ("." and path for a bare
// name), trailing slashes left out.
std::pair<std::string, std::string> split_path(std::string path)
{
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The absolute path of path with every link resolved, of its directory
// only when path does not exist; none when its directory does not exist.
std::optional<std::string> resolved(const std::string &path)
{
  if (std::optional<std::string> real = sys::real_path(path)) {
    return real;
  }
  const auto [dir, name] = split_path(path);
  const std::optional<std::string> real_dir = sys::real_path(dir);
  if (!real_dir) {
    return std::nullopt;
  }
  return (real_dir->ends_with('/') ? *real_dir : *real_dir + '/') + name;
}

// "N" (a link) or "N.<pid>.tmp" (one being made), N from 1 on.
bool is_link_name(std::string_view name)
{
  const auto digits = [&name](std::size_t from) {
    std::size_t to = from;
    while (to < name.size() && name[to] >= '0' && name[to] <= '9') {
      ++to;
    }
    return to - from;
  };
  const std::size_t n = digits(0);
  if (n == 0 || name[0] == '0') {
    return false;
  }
  if (n == name.size()) {
    return true;
  }
  if (name[n] != '.' || !name.ends_with(".tmp")) {
    return false;
  }
  const std::size_t pid = digits(n + 1);
  return pid > 0 && n + 1 + pid + 4 == name.size();
}

// The marker's text, or none when the file is no marker of wendrel's: a
// run that was stopped right after making it leaves it empty. One with a
// second name is another file, which writing the marker would change.
std::optional<std::string> marker_text(const std::string &path)
{
  const std::optional<sys::FileStatus> st = sys::link_status(path);
  if (!st || st->kind != sys::FileKind::regular || st->links != 1 || st->size > 65536) {
    return std::nullopt;
  }
  sys::Fd fd(sys::open_read_nonblocking(path.c_str()));
  std::string text(static_cast<std::size_t>(st->size), '\0');
  if (!fd.ok() || !sys::read_all(fd.get(), reinterpret_cast<unsigned char *>(text.data()), text.size())) {
    return std::nullopt;
  }
  if (!text.empty() && !(text.starts_with(kMarkerHead) && text.ends_with('\n'))) {
    return std::nullopt;
  }
  return text;
}

// The names of dir's links, after checking that dir holds nothing but what
// wendrel made there for the dependency file that mine names.
std::vector<std::string> own_links(const std::string &dir, const std::string &mine)
{
  std::vector<sys::DirEntry> entries;
  if (!read_dir_entries(dir.c_str(), entries)) {
    base::fail_file("read", dir);
  }
  // Sorted, so that the entry a refusal names is the same on every machine.
  std::sort(entries.begin(), entries.end(),
            [](const sys::DirEntry &a, const sys::DirEntry &b) { return a.name < b.name; });
  const std::optional<std::string> marker = marker_text(dir + '/' + kLinksMarker);
  std::vector<std::string> links;
  for (const sys::DirEntry &entry : entries) {
    if (entry.name == "." || entry.name == ".." || (marker && sys::same_name(entry.name, kLinksMarker))) {
      continue;
    }
    if (!marker || !is_link_name(entry.name) || !sys::is_symbolic_link(dir + '/' + entry.name)) {
      base::fail(
          base::strprintf("Links folder \"%s\" holds \"%s\", which wendrel did not make; choose another folder\n",
                          dir.c_str(), entry.name.c_str()));
    }
    links.push_back(entry.name);
  }
  // Its links are what that file names: replaced, they would show its build other files.
  if (marker && !marker->empty() && *marker != mine) {
    const std::string other = marker->substr(kMarkerHead.size(), marker->size() - kMarkerHead.size() - 1);
    if (sys::file_status(other)) {
      base::fail(
          base::strprintf("Links folder \"%s\" holds the links of dependency file \"%s\"; give each dependency file "
                          "its own folder\n",
                          dir.c_str(), other.c_str()));
    }
  }
  return links;
}

} // namespace

DepsLinks::DepsLinks(std::string dir, const std::string &depfile, const std::string &content_dir,
                     const std::vector<std::string> &run_files)
    : dir_(std::move(dir))
{
  check_deps_name(dir_, true);
  const std::optional<sys::FileStatus> st = sys::file_status(dir_);
  // A dangling link (st empty) passed here and failed only once the target was made.
  if (dir_.empty() || (st ? st->kind != sys::FileKind::directory : sys::link_status(dir_).has_value()) ||
      !may_write(st ? dir_ : split_path(dir_).first, true, sys::Ids::real)) {
    base::fail_file("create", dir_);
  }
  const std::optional<std::string> real = resolved(dir_);
  if (!real) {
    base::fail_file("create", dir_);
  }
  // The walk would read the links as content, and making them would replace content files.
  if (const std::optional<std::string> root = sys::real_path(content_dir); root && within(*root, *real)) {
    base::fail(
        base::strprintf("Links folder \"%s\" lies inside the content tree; choose another folder\n", dir_.c_str()));
  }
  for (const std::string &file : run_files) {
    if (const std::optional<std::string> at = resolved(file); at && split_path(*at).first == *real) {
      base::fail(base::strprintf("Links folder \"%s\" would hold \"%s\", a file of this run; choose another folder\n",
                                 dir_.c_str(), file.c_str()));
    }
  }
  marker_text_ = std::string(kMarkerHead) + resolved(depfile).value_or(depfile) + '\n';
  if (st) {
    own_links(dir_, marker_text_);
  }
}

namespace {

// Made beside its place and renamed over it, so that no build sees it missing.
void renew_link(const std::string &target, const std::string &link)
{
  const std::string temp = base::strprintf("%s.%ld.tmp", link.c_str(), sys::process_id());
  sys::remove_name(temp);
  if (!sys::make_symlink(target, temp) || !sys::rename_replacing(temp, link)) {
    sys::remove_name(temp);
    base::fail_file("create", link);
  }
}

// The marker, open and locked.
sys::Fd lock_marker(const std::string &dir)
{
  const std::string path = dir + '/' + kLinksMarker;
  sys::Fd fd(sys::create_nofollow(path.c_str(), {true, false, false}).fd);
  if (!fd.ok()) {
    base::fail_file("create", path);
  }
  const sys::LockTry tried = sys::try_lock_exclusive(fd.get());
  if (tried == sys::LockTry::busy) {
    // Not through info(): a build that waits must say why, quiet or not.
    std::printf("Waiting for another wendrel run with links folder \"%s\" to finish...\n", dir.c_str());
    std::fflush(stdout);
  }
  if (tried != sys::LockTry::taken && !sys::lock_exclusive(fd.get())) {
    base::fail(base::strprintf("Failed to lock file \"%s\"\n", path.c_str()));
  }
  return fd;
}

void write_marker(int fd, const std::string &text, const std::string &dir)
{
  if (!sys::truncate_fd(fd, 0) || !sys::seek_to(fd, 0) || !sys::write_all(fd, text.data(), text.size())) {
    base::fail_file("write", dir + '/' + kLinksMarker);
  }
}

} // namespace

std::vector<std::string> DepsLinks::link(const std::vector<std::string> &inputs, const std::string &startDir)
{
  if (!sys::make_dir(dir_)) {
    base::fail_file("create", dir_);
  }
  lock_.reset(lock_marker(dir_).release());
  // Checked again under the lock: another run may have changed it since the start.
  const std::vector<std::string> old = own_links(dir_, marker_text_);
  write_marker(lock_.get(), marker_text_, dir_);
  std::vector<std::string> named;
  named.reserve(inputs.size());
  std::set<std::string> made;
  int links = 0;
  for (const std::string &input : inputs) {
    if (!needs_deps_link(input)) {
      named.push_back(input);
      continue;
    }
    const std::string name = std::to_string(++links);
    // No link would show the build tool a change: a name that never exists
    // has it run wendrel again at every build instead.
    if (sys::build_tools_follow_links()) {
      renew_link(input.starts_with('/') ? input : startDir + '/' + input, dir_ + '/' + name);
      made.insert(name);
    }
    named.push_back(dir_ + '/' + name);
  }
  for (const std::string &name : old) {
    if (!made.contains(name) && !sys::remove_name(dir_ + '/' + name)) {
      base::fail_file("remove", dir_ + '/' + name);
    }
  }
  return named;
}

} // namespace wendrel::deps
