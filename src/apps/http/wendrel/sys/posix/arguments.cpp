/*
 * Copies the argc strings of argv byte for byte, and never returns none.
 */
#include "apps/http/wendrel/sys/arguments.h"

namespace wendrel::sys {

std::optional<std::vector<std::string>> utf8_arguments(int argc, char **argv)
{
  return std::vector<std::string>(argv, argv + argc);
}

} // namespace wendrel::sys
