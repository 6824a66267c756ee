#ifndef WENDREL_CORES_H
#define WENDREL_CORES_H

namespace wendrel::sys {

// A port provides the number of cores its affinity mask allows this process
// where the system has such a mask; the count of all cores stands in here,
// once for every port.

// That number, or 0 when the system does not tell.
int usable_cores();

// What a port provides: the cores in the process's affinity mask, or 0
// where there is none or it cannot be read.
int affinity_cores();

} // namespace wendrel::sys

#endif
