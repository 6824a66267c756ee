#ifndef WENDREL_CORES_H
#define WENDREL_CORES_H

// A port provides the number of cores this process may run on: the ones its
// affinity allows where the system has such a mask, else all of them.

// That number, or 0 when the system does not tell.
int usable_cores();

#endif
