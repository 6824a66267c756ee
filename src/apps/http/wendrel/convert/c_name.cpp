#include "apps/http/wendrel/convert/c_name.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

namespace wendrel::convert {

bool is_valid_char_for_c_var(char x)
{
  return (x >= 'A' && x <= 'Z') || (x >= 'a' && x <= 'z') || (x >= '0' && x <= '9') || x == '_';
}

void fix_filename_for_c(std::string &name, std::size_t max_len, const NameRegistry &registry)
{
  // Room for the name, a suffix of up to three digits and the terminator.
  if (name.size() + 3 >= max_len) {
    base::fail(base::strprintf("File name too long: \"%s\"\n", name.c_str()));
  }
  std::string base = name;
  for (char &c : base) {
    if (!is_valid_char_for_c_var(c)) {
      c = '_';
    }
  }
  // The suffix replaces the previous one; it is never appended to it.
  std::string candidate = base;
  for (int n = 1; registry.contains(candidate); ++n) {
    if (n == 999) {
      base::fail(base::strprintf("Failed to get unique file name: \"%s\"\n", name.c_str()));
    }
    candidate = base + std::to_string(n);
  }
  name = candidate;
}

std::string NameRegistry::claim(const std::string &qualifiedName, std::size_t max_len)
{
  std::string varname = qualifiedName;
  fix_filename_for_c(varname, max_len, *this);
  register_filename(varname);
  return varname;
}

} // namespace wendrel::convert
