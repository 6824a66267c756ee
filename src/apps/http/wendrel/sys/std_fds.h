#ifndef WENDREL_STD_FDS_H
#define WENDREL_STD_FDS_H

namespace wendrel::sys {

// A port provides: a way to find descriptors 0-2 closed at start and to
// open the null device in their place.

// Opens the null device on each of descriptors 0-2 that is closed; false
// when one cannot be filled.
bool open_standard_descriptors();

} // namespace wendrel::sys

#endif
