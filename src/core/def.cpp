#include "core/def.h"

#include <cstring>

void vorn_itoa(char *result, std::size_t bufsize, int number)
{
  if (bufsize == 0) {
    return;
  }
  char *res = result;
  char *tmp = result + bufsize - 1;
  // Work on the magnitude as unsigned so that INT_MIN has one too.
  unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
  if (number < 0) {
    *res++ = '-';
  }
  // Digits go backwards from the last byte, which holds the terminator.
  *tmp = '\0';
  while (magnitude != 0 || tmp == result + bufsize - 1) {
    if (tmp <= res) {
      *result = '\0';  // does not fit; the sign goes too
      return;
    }
    --tmp;
    *tmp = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  std::memmove(res, tmp, static_cast<std::size_t>(result + bufsize - tmp));
}
