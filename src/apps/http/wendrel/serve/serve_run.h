#ifndef WENDREL_SERVE_RUN_H
#define WENDREL_SERVE_RUN_H

#include "apps/http/wendrel/options/command_line.h"

#include <string>

namespace wendrel::serve {

// "-serve:": converts the tree as a run would, writing nothing, and serves
// the records on 127.0.0.1 until Ctrl-C or SIGTERM, converting again before
// a request once the tree has changed; appPath is the start directory.
// Returns the exit status; a failure before serving began ends the run as
// usual.
int serve_tree(const options::CommandLine &cl, const std::string &appPath);

} // namespace wendrel::serve

#endif
