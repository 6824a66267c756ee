#ifndef WENDREL_STRETCH_H
#define WENDREL_STRETCH_H

#include "apps/http/wendrel/output/sink.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace wendrel::encode {

// Writes len bytes as one stretch of a run through a small buffer, formatted
// by format with room for max_text of each step; returns len. The short name
// and header runs go this way; the raw data has its own large buffer.
template <std::size_t (*max_text)(std::size_t), char *(*format)(char *, const unsigned char *, std::size_t, int *)>
int put_in_steps(output::Sink &file, const char *bytes, int len, int *counter)
{
  constexpr std::size_t kStep = 256;
  char text[max_text(kStep)];
  const auto *data = reinterpret_cast<const unsigned char *>(bytes);
  for (std::size_t done = 0; done < static_cast<std::size_t>(len > 0 ? len : 0);) {
    const std::size_t n = std::min(kStep, static_cast<std::size_t>(len) - done);
    const char *stop = format(text, data + done, n, counter);
    file.write(std::string_view(text, static_cast<std::size_t>(stop - text)));
    done += n;
  }
  return len;
}

} // namespace wendrel::encode

#endif
