/*
 * Prints the run's messages through stdio; one process-wide flag, off until set_quiet turns it on,
 * decides whether the info functions print and whether a file warning opens with its path.
 */
#include "apps/http/wendrel/base/console.h"

#include <cstdarg>
#include <cstdio>

namespace wendrel::base {

namespace {
bool quiet_run = false;
} // namespace

void set_quiet(bool quiet)
{
  quiet_run = quiet;
}

bool is_quiet()
{
  return quiet_run;
}

void info(const char *fmt, ...)
{
  if (quiet_run) {
    return;
  }
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
}

void info_line(const char *text)
{
  if (!quiet_run) {
    std::puts(text);
  }
}

void note_to_stderr(const char *fmt, ...)
{
  std::fflush(stdout);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
}

void warn_about_file(std::string_view path, const char *fmt, ...)
{
  if (quiet_run) {
    // A string_view need not end in a zero, so the precision tells printf where to stop.
    std::printf("%.*s: ", static_cast<int>(path.size()), path.data());
  }
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
}

} // namespace wendrel::base
