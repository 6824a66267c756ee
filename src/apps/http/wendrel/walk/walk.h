#ifndef WENDREL_WALK_H
#define WENDREL_WALK_H

#include "output/sink.h"
#include "walk/run_config.h"
#include "walk/run_state.h"

// Walks the working directory, the content directory, into data_file and
// struct_file, whole from preamble to trailer: every subdirectory first, then
// its own files, converting each that the exclude list keeps, then the
// aliases' records. Returns the number of files converted; on return the
// working directory is as on entry; state holds what was converted. The order
// of the walk is explained in walk.cpp.
int process_sub(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state);

#endif
