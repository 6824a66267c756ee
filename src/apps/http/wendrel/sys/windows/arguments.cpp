/*
 * Rebuilds the arguments in UTF-8 from the process's UTF-16 command line, ignoring those passed to
 * main. One argument that cannot be converted fails the whole call.
 */
#include "apps/http/wendrel/sys/arguments.h"

#include "apps/http/wendrel/sys/windows/utf16.h"
#include "apps/http/wendrel/sys/windows/win32.h"

#include <shellapi.h>

namespace wendrel::sys {

std::optional<std::vector<std::string>> utf8_arguments(int, char **)
{
  int count = 0;
  wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return std::nullopt;
  }
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) {
    std::optional<std::string> arg = to_utf8(wide[i]);
    if (!arg) {
      LocalFree(wide);
      return std::nullopt;
    }
    args.push_back(std::move(*arg));
  }
  // The pointers and strings share one block, so a single free is enough.
  LocalFree(wide);
  return args;
}

} // namespace wendrel::sys
