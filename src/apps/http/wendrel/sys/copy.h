#ifndef WENDREL_COPY_H
#define WENDREL_COPY_H

#include <cstdint>

namespace wendrel::sys {

// A port provides a copy between two open files inside the kernel where the
// system has one (Linux); elsewhere the copy of sys/copy.cpp always reports
// false, so that the callers copy by blocks.

// Copies from in's offset to out's until in ends. False when it stops short
// for any reason; both offsets then stand where it stopped.
bool kernel_copy(int in, int out);

// Copies in from offset from (moved on) to out's offset until in ends.
// False when it stops short for any reason; from and out's offset then
// stand where it stopped.
bool kernel_copy_from(int in, std::int64_t &from, int out);

} // namespace wendrel::sys

#endif
