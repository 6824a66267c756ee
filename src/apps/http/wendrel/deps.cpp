/*
 * Produces a make dependency file that names a target and the paths it depends on. DepsRecorder
 * tracks the current directory through enter and leave and adds checked paths to a list. deps_text
 * escapes such a list into rules, and write_deps_file puts the text in place through a temporary
 * file and a rename.
 */
#include "deps.h"

#include "fatal.h"
#include "fd.h"
#include "sink.h"
#include "text.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string make_escape(std::string_view path)
{
  std::string out;
  out.reserve(path.size());
  std::size_t backslashes = 0; // directly before the current byte
  for (const char c : path) {
    if (c == ' ' || c == '#') {
      // Backslashes before a space or # are doubled and one is added, so one before a space
      // becomes three.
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
  // An empty rule for each input lets make go on after that input is deleted.
  for (const std::string &input : inputs) {
    text += '\n' + make_escape(input) + ":\n";
  }
  return text;
}

void check_deps_name(std::string_view path)
{
  if (path.find_first_of("\r\n") != std::string_view::npos) {
    fail(strprintf("The name \"%.*s\" holds a line break, which a dependency file cannot hold\n",
                   static_cast<int>(path.size()), path.data()));
  }
}

void DepsRecorder::input(const std::string &path)
{
  check_deps_name(path);
  inputs_.push_back(path);
}

void DepsRecorder::enter(const char *name)
{
  depths_.push_back(dir_.size());
  dir_ += '/';
  dir_ += name;
}

void DepsRecorder::leave()
{
  // Cuts back to the length saved by the matching enter, so calls must pair.
  dir_.resize(depths_.back());
  depths_.pop_back();
}

void DepsRecorder::directory()
{
  input(dir_);
}

void DepsRecorder::file(const char *name)
{
  input(dir_ + '/' + name);
}

void write_deps_file(const std::string &depfile, std::string_view target, const std::vector<std::string> &inputs)
{
  const std::string text = deps_text(target, inputs);
  const std::string temp = strprintf("%s.%ld.tmp", depfile.c_str(), static_cast<long>(getpid()));
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd.ok()) {
    fail_file("create", temp);
  }
  const bool written = write_all(fd.get(), text.data(), text.size());
  // Closing comes first, so a late write error stops the rename and depfile keeps its old content.
  if (!fd.close() || !written || std::rename(temp.c_str(), depfile.c_str()) != 0) {
    std::remove(temp.c_str());
    fail_file("write", depfile);
  }
}
