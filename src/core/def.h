#ifndef VORN_CORE_DEF_H
#define VORN_CORE_DEF_H

#include <cstddef>

// Writes the decimal text of number into result (bufsize bytes, terminator
// included). A text that does not fit gives the empty text; bufsize 0 writes
// nothing.
void vorn_itoa(char *result, std::size_t bufsize, int number);

#endif
