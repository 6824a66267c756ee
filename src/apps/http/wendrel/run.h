#ifndef WENDREL_RUN_H
#define WENDREL_RUN_H

namespace wendrel {

// One whole run of the tool from its command line; returns the exit status:
// 0 at the normal end or after the usage text, -1 after a fatal condition,
// whose message it prints.
int run(int argc, const char *const *argv);

} // namespace wendrel

#endif
