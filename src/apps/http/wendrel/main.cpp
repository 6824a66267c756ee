#include "apps/http/wendrel/run.h"

#include "apps/http/wendrel/sys/arguments.h"
#include "apps/http/wendrel/sys/signals.h"
#include "apps/http/wendrel/sys/std_fds.h"

#include <cstdio>

namespace {

// The status a run ends with, 0 or 255 on every system: Windows would keep
// -1 whole, which "if errorlevel 1" takes for success.
constexpr int kFailed = 255;

} // namespace

int main(int argc, char **argv)
{
  // A closed standard descriptor would be taken by the first file the run
  // creates, and the messages would be written into the generated source.
  if (!wendrel::sys::open_standard_descriptors()) {
    return kFailed;
  }
  // A file size limit then fails the write, which the run reports and cleans
  // up after, instead of killing the process mid-file.
  wendrel::sys::ignore_file_size_limit_signal();
  const std::optional<std::vector<std::string>> args = wendrel::sys::utf8_arguments(argc, argv);
  if (!args) {
    std::printf("An argument cannot be written as UTF-8\n");
    return kFailed;
  }
  std::vector<const char *> utf8_argv;
  for (const std::string &arg : *args) {
    utf8_argv.push_back(arg.c_str());
  }
  utf8_argv.push_back(nullptr);
  return wendrel::run(static_cast<int>(args->size()), utf8_argv.data()) & kFailed;
}
