/*
 * Supplies u8_t and, through stddef.h, NULL for the generated file.
 */
#ifndef VORN_DEF_H
#define VORN_DEF_H

#include <stddef.h>

typedef unsigned char u8_t;

#endif
