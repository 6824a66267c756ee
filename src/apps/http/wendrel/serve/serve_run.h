#ifndef WENDREL_SERVE_RUN_H
#define WENDREL_SERVE_RUN_H

#include "apps/http/wendrel/walk/run_config.h"

#include "apps/http/wendrel/options/command_line.h"

namespace wendrel::serve {

// "-serve:": converts the tree as a run would, writing nothing, and serves
// the records on 127.0.0.1 until Ctrl-C or SIGTERM, converting again before
// a request once the tree has changed; config is the walk's configuration
// of the run. Returns the exit status; a failure before serving began ends
// the run as usual.
int serve_tree(const options::CommandLine &cl, const walk::RunConfig &config);

} // namespace wendrel::serve

#endif
