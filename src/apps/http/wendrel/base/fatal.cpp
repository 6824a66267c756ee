/*
 * Turns failures into Fatal exceptions: the other helpers build their text and pass it to fail,
 * the one place here that throws.
 */
#include "apps/http/wendrel/base/fatal.h"

#include "apps/http/wendrel/base/text.h"

namespace wendrel::base {

void fail(const std::string &message)
{
  throw Fatal(message);
}

void fail_file(const char *verb, const std::string &name)
{
  fail(strprintf("Failed to %s file \"%s\"\n", verb, name.c_str()));
}

void fail_invalid_path(const std::string &path)
{
  fail(strprintf("Invalid path: \"%s\".\r\n", path.c_str()));
}

void fail_assertion(const char *message)
{
  fail(message);
}

} // namespace wendrel::base
