#ifndef WENDREL_WALK_H
#define WENDREL_WALK_H

#include "run_state.h"
#include "output/sink.h"

// Walks the current directory (curSubdir relative to the content
// directory): every subdirectory first, then its own files, converting each
// that the exclude list keeps. Returns the number of files converted; on
// return the working directory and curSubdir are as on entry. The order of
// the walk is explained in walk.cpp.
int process_sub(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state);

#endif
