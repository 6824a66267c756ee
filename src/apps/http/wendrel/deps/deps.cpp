#include "apps/http/wendrel/deps/deps.h"

#include "apps/http/wendrel/output/intermediate_files.h"
#include "apps/http/wendrel/output/sink.h"
#include "apps/http/wendrel/output/whole_file.h"

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"
#include "apps/http/wendrel/sys/same_file.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"
#include "apps/http/wendrel/base/walk_path.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace wendrel::deps {

std::string deps_form(std::string_view path)
{
  std::string form(path);
  if (sys::backslash_separates()) {
    std::replace(form.begin(), form.end(), '\\', '/');
  }
  return form;
}

std::string make_escape(std::string_view raw)
{
  const std::string path = deps_form(raw);
  std::string out;
  out.reserve(path.size());
  std::size_t backslashes = 0; // directly before the current byte
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == ':') {
      out.append(backslashes + 1, '\\');
    } else if (c == '$') {
      out += '$';
    }
    out += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return out;
}

std::string deps_text(std::string_view target, const std::vector<std::string> &inputs)
{
  std::string text = make_escape(target) + ":";
  for (const std::string &input : inputs) {
    text += " \\\n  " + make_escape(input);
  }
  text += '\n';
  for (const std::string &input : inputs) {
    text += '\n' + make_escape(input) + ":\n";
  }
  return text;
}

namespace {

// Bytes that end a path for Ninja, which reads no escape for them, or that
// Make reads as syntax wherever they stand in a rule: a recipe (";"), an
// assignment ("="), order-only prerequisites ("|"), a wildcard ("*", "?",
// "["), a pattern ("%") or an archive member, which "(" opens and which may
// run over the following names.
constexpr std::string_view kUnwritable = ";|*?<>&`\"'^=%[(";

bool is_control(char c)
{
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

} // namespace

namespace {

// Make and Ninja read no escape for these, and no link helps: the walk's
// own name would hold them.
std::string line_break_fault(std::string_view path)
{
  if (path.find_first_of("\r\n") != std::string_view::npos) {
    return "holds a line break";
  }
  if (path.find('\t') != std::string_view::npos) {
    return "holds a tab";
  }
  return "";
}

} // namespace

std::string deps_name_fault(std::string_view raw)
{
  const std::string form = deps_form(raw);
  const std::string_view path = form;
  // Line breaks and tabs first: their refusal is the oldest and keeps its words.
  if (std::string fault = line_break_fault(path); !fault.empty()) {
    return fault;
  }
  if (std::find_if(path.begin(), path.end(), is_control) != path.end()) {
    return "holds a control character";
  }
  if (const std::size_t at = path.find_first_of(kUnwritable); at != std::string_view::npos) {
    return base::strprintf("holds \"%c\"", path[at]);
  }
  // Make needs the backslashes before an escaped "#" or ":" doubled, Ninja
  // reads them as they stand; and it takes "\$$" for a backslash and a variable.
  for (std::size_t at = path.find('\\'); at != std::string_view::npos; at = path.find('\\', at + 1)) {
    if (at + 1 < path.size() && (path[at + 1] == '#' || path[at + 1] == ':' || path[at + 1] == '$')) {
      return base::strprintf("holds \"\\%c\"", path[at + 1]);
    }
  }
  // Make reads "~" at the start as a home directory; at the end, a blank or
  // a backslash would run into the next character of the rule, and Ninja
  // misreads an escaped colon there.
  if (path.starts_with('~')) {
    return "begins with \"~\"";
  }
  if (!path.empty() && (path.back() == ' ' || path.back() == '\\' || path.back() == ':')) {
    return base::strprintf("ends in \"%c\"", path.back());
  }
  if (const std::size_t limit = sys::build_tools_path_limit(); limit != 0 && path.size() > limit) {
    return base::strprintf("is longer than %zu bytes", limit);
  }
  return "";
}

void check_deps_name(std::string_view path, bool linked)
{
  const std::string fault = linked ? line_break_fault(path) : deps_name_fault(path);
  if (!fault.empty()) {
    base::fail(base::strprintf("The name \"%.*s\" %s, which a dependency file cannot hold\n",
                               static_cast<int>(path.size()), path.data(), fault.c_str()));
  }
}

namespace {

// The directory part of path and its last name ("." and path for a bare name).
std::pair<std::string, std::string> split_path(const std::string &path)
{
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

bool within(const std::string &root, const std::string &path)
{
  if (root.ends_with('/')) {
    return path.starts_with(root);
  }
  return path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

bool same_place(const std::string &a, const std::string &b)
{
  const std::optional<sys::FileId> id_a = sys::file_id(a.c_str());
  const std::optional<sys::FileId> id_b = sys::file_id(b.c_str());
  if (id_a && id_b) {
    return id_a == id_b;
  }
  const auto [dir_a, name_a] = split_path(a);
  const auto [dir_b, name_b] = split_path(b);
  return name_a == name_b && sys::same_file(dir_a.c_str(), dir_b.c_str());
}

void check_deps_file(const std::string &depfile, const std::string &targetfile,
                     const std::vector<std::string> &ssi_lists, bool linked)
{
  check_deps_name(targetfile, linked);
  if (depfile.empty()) {
    base::fail_file("create", depfile);
  }
  // Written last, it would replace the target or a file the join still reads.
  for (const std::string &taken : {targetfile, std::string(output::kDataFile), std::string(output::kStructFile)}) {
    if (same_place(depfile, taken)) {
      base::fail(base::strprintf("Dependency file \"%s\" is the target or an intermediate file of this run; "
                                 "choose another name\n",
                                 depfile.c_str()));
    }
  }
  // Replaced, the list would be read as the next run's SSI list.
  for (const std::string &list : ssi_lists) {
    if (same_place(depfile, list)) {
      base::fail(base::strprintf("Dependency file \"%s\" is an SSI list file of this run; choose another name\n",
                                 depfile.c_str()));
    }
  }
  // Found out now rather than after the target is written.
  const std::optional<sys::FileStatus> st = sys::file_status(depfile);
  const std::string dir = split_path(depfile).first;
  if ((st && st->kind == sys::FileKind::directory) || !may_write(dir, true, sys::Ids::real)) {
    base::fail_file("create", depfile);
  }
  // Renamed over, a device or a FIFO would be gone (run as root, /dev/null too).
  if (st && st->kind != sys::FileKind::regular) {
    base::fail(base::strprintf("Dependency file \"%s\" exists and is no regular file; choose another name\n",
                               depfile.c_str()));
  }
}

void DepsRecorder::add_input(const std::string &path)
{
  check_deps_name(path, linked_);
  inputs_.push_back(path);
}

void DepsRecorder::enter_dir(const char *name)
{
  depths_.push_back(walked_dir_.size());
  walked_dir_ = base::walk_path(walked_dir_, name);
}

void DepsRecorder::leave_dir()
{
  walked_dir_.resize(depths_.back());
  depths_.pop_back();
}

void DepsRecorder::add_current_dir()
{
  add_input(walked_dir_);
}

void DepsRecorder::add_file(const char *name)
{
  add_input(base::walk_path(walked_dir_, name));
}

void write_deps_file(const std::string &depfile, std::string_view target, const std::vector<std::string> &inputs)
{
  output::write_whole_file(depfile, deps_text(target, inputs));
}

} // namespace wendrel::deps
