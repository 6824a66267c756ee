#ifndef WENDREL_SIGNALS_H
#define WENDREL_SIGNALS_H

// A port provides: ignoring the signal of an exceeded file size limit.

// From now on a file size limit fails the write instead of ending the process.
void ignore_file_size_limit_signal();

#endif
