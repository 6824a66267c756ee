#ifndef WENDREL_OUTPUT_TIMES_H
#define WENDREL_OUTPUT_TIMES_H

#include "apps/http/wendrel/sys/file_time.h"

#include <optional>
#include <string>

namespace wendrel::target_file {

// Make and Ninja rebuild when an input is strictly newer than the output,
// so an output written in the same tick of the file system's clock as a
// change right after the run, or after a change the walk came too late for,
// would hide that change for ever (git's "racily clean" index). The outputs
// are therefore dated just before the moment the run began to read the tree,
// which every later change is strictly newer than.

// Reads the file system's clock through the open file fd (an intermediate
// file), waits until it has moved on, and returns the time to date the
// outputs with: the step before the clock's new reading, later than the
// first. So a change made before the run, and a copy of the last output,
// are older than the outputs, and Ninja's log, which holds when it started
// the command, is older than any change the run may miss. None when the
// clock cannot be read or does not move; the outputs then keep the time
// they were written at.
std::optional<sys::ClockTime> outputs_time(int fd);

// Dates the regular file that path names (links followed) with time; a
// file whose time cannot be set (not the user's own) keeps its own.
void date_output(const std::string &path, const std::optional<sys::ClockTime> &time);

} // namespace wendrel::target_file

#endif
