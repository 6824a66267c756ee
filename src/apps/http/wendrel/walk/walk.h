#ifndef WENDREL_WALK_H
#define WENDREL_WALK_H

#include "apps/http/wendrel/walk/run_config.h"
#include "apps/http/wendrel/walk/run_state.h"

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/sys/tree_fs.h"

namespace wendrel::walk {

// The content directory (config.content_dir, from the start directory) of
// the tree fs, opened for the walk; ends the run when it cannot be.
sys::TreeHandle open_content_dir(sys::TreeFs &fs, const RunConfig &config);

// After a walk: config.start_dir must still open by its path as the working
// directory, as a change back into it would need; ends the run when it does
// not (moved, replaced, no longer searchable).
void check_start_dir(const RunConfig &config);

// Walks the content directory of fs, open as content, into data_file and
// struct_file, whole from preamble to trailer: every subdirectory first, then
// its own files, converting each that the exclude list keeps, then the
// aliases' records. Returns the number of files converted; state holds what
// was converted. The order of the walk is explained in walk/tree_order.cpp.
int process_sub(sys::TreeFs &fs, const sys::TreeHandle &content, output::Sink &data_file, output::Sink &struct_file,
                const RunConfig &config, RunState &state);

} // namespace wendrel::walk

#endif
