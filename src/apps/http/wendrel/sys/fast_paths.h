#ifndef WENDREL_FAST_PATHS_H
#define WENDREL_FAST_PATHS_H

// Whether the POSIX port takes Linux's own calls where Linux has them
// (copy_file_range, the listing's d_type, the affinity mask), or
// POSIX.1-2008 alone, as macOS and the BSDs build it. WENDREL_PORTABLE_POSIX
// forces the portable paths on Linux, so that they are tested here. Never
// on Windows, so that sys/'s shared files can stand in where a port has no
// such call.
#if defined(__linux__) && !defined(WENDREL_PORTABLE_POSIX)
#define WENDREL_LINUX_FAST_PATHS 1
#else
#define WENDREL_LINUX_FAST_PATHS 0
#endif

#endif
