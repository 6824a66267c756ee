#include "core/def.h"

#include <cstring>
#include <limits>

namespace vorn::core {

namespace {

constexpr int fold_case(char c)
{
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

// Every start in the first n bytes of buffer (up to its terminator) where
// token fits, in order, until same() accepts one. same() sees a token of at
// least one byte, so it may test the first byte before anything else.
template <class Same> const char *search(const char *buffer, const char *token, std::size_t n, Same same)
{
  const std::size_t token_len = std::strlen(token);
  if (token_len == 0) {
    return buffer;
  }
  const std::size_t hay_len = strnlen(buffer, n);
  if (token_len > hay_len) {
    return nullptr;
  }
  for (std::size_t at = 0; at <= hay_len - token_len; ++at) {
    if (same(buffer + at, token, token_len)) {
      return buffer + at;
    }
  }
  return nullptr;
}

} // namespace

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
      *result = '\0'; // does not fit; the sign goes too
      return;
    }
    --tmp;
    *tmp = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  std::memmove(res, tmp, static_cast<std::size_t>(result + bufsize - tmp));
}

const char *vorn_strnstr(const char *buffer, const char *token, std::size_t n)
{
  return search(buffer, token, n, [](const char *at, const char *tok, std::size_t len) {
    return *at == *tok && std::memcmp(at, tok, len) == 0;
  });
}

const char *vorn_strnistr(const char *buffer, const char *token, std::size_t n)
{
  return search(buffer, token, n, [](const char *at, const char *tok, std::size_t len) {
    return fold_case(*at) == fold_case(*tok) && vorn_strnicmp(at, tok, len) == 0;
  });
}

int vorn_stricmp(const char *str1, const char *str2)
{
  return vorn_strnicmp(str1, str2, std::numeric_limits<std::size_t>::max());
}

int vorn_strnicmp(const char *str1, const char *str2, std::size_t len)
{
  for (std::size_t k = 0; k < len; ++k) {
    const int c1 = fold_case(str1[k]);
    const int c2 = fold_case(str2[k]);
    if (c1 != c2 || c1 == 0) {
      return c1 - c2;
    }
  }
  return 0;
}

} // namespace vorn::core
