#ifndef VORN_DEF_H
#define VORN_DEF_H

/* Basic types of the stack, from plain C types so that C89 needs no <stdint.h>. */
#include <stddef.h>

typedef unsigned char u8_t;
typedef unsigned short u16_t;
typedef unsigned int u32_t;
typedef int s32_t;

/* A negative array size stops the build on a host where these widths are wrong. */
typedef char vorn_u8_is_8_bits[sizeof(u8_t) == 1 ? 1 : -1];
typedef char vorn_u16_is_16_bits[sizeof(u16_t) == 2 ? 1 : -1];
typedef char vorn_u32_is_32_bits[sizeof(u32_t) == 4 ? 1 : -1];
typedef char vorn_s32_is_32_bits[sizeof(s32_t) == 4 ? 1 : -1];

#endif /* VORN_DEF_H */
