/*
 * Turns a failure message into a thrown Fatal, so destructors run on the way up to the catcher.
 */
#include "fatal.h"

#include "text.h"

#include <cstring>

void fail(const std::string &message)
{
  throw Fatal(message);
}

void fail_assertion(const char *condition, int line, const char *file)
{
  const char *slash = std::strrchr(file, '/');
  throw Fatal(strprintf("Assertion \"%s\" failed at line %d in %s\n", condition, line,
                        slash != nullptr ? slash + 1 : file));
}
