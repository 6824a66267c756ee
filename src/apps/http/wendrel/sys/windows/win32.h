#ifndef WENDREL_WINDOWS_WIN32_H
#define WENDREL_WINDOWS_WIN32_H

// windows.h as every file of the Windows port takes it: without the rarely
// used parts, and without the min and max macros that break std::min.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#endif
