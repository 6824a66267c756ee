#ifndef WENDREL_COMPILER_H
#define WENDREL_COMPILER_H

// What differs between the compilers the tool is built with (GCC, Clang,
// MSVC), in one place.

// printf-style arguments checked where the compiler can.
#if defined(__MINGW32__)
// MinGW's own printf, which the C++ library chooses, reads C99 formats.
#define WENDREL_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#elif defined(__GNUC__) || defined(__clang__)
#define WENDREL_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define WENDREL_PRINTF_FORMAT(fmt, args)
#endif

// The SSSE3 paths: on x86-64 only, compiled for SSSE3 function by function
// (MSVC compiles any intrinsic without being asked) and taken only when the
// processor has it.
#if defined(__x86_64__) || defined(_M_X64)
#define WENDREL_X86_64 1
#if defined(__GNUC__) || defined(__clang__)
#define WENDREL_TARGET_SSSE3 __attribute__((target("ssse3")))
#else
#define WENDREL_TARGET_SSSE3
#endif
#endif

#endif
