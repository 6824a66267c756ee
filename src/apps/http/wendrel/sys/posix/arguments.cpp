#include "apps/http/wendrel/sys/arguments.h"

std::optional<std::vector<std::string>> utf8_arguments(int argc, char **argv)
{
  return std::vector<std::string>(argv, argv + argc);
}
