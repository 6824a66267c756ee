#include "string_literal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Each byte's text in the low bytes of a word, padded to four characters so
// that one 4-byte store writes it; its length beside it.
struct Escapes {
  std::array<std::array<char, 4>, 256> text{};
  std::array<unsigned char, 256> len{};
};

constexpr bool stands_as_itself(unsigned b)
{
  return b >= 0x20 && b <= 0x7e && b != '\\' && b != '"' && b != '?';
}

constexpr Escapes make_escapes()
{
  Escapes e{};
  for (unsigned b = 0; b < 256; ++b) {
    if (stands_as_itself(b)) {
      e.text[b] = {static_cast<char>(b), 0, 0, 0};
      e.len[b] = 1;
    } else {
      e.text[b] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                   static_cast<char>('0' + (b & 7))};
      e.len[b] = 4;
    }
  }
  return e;
}

constexpr Escapes kEscapes = make_escapes();

// Hot loop: the bulk of the string form is made here.
char *escape_bytes(char *out, const unsigned char *bytes, std::size_t n)
{
  for (const unsigned char *end = bytes + n; bytes != end; ++bytes) {
    std::memcpy(out, kEscapes.text[*bytes].data(), 4);
    out += kEscapes.len[*bytes];
  }
  return out;
}

} // namespace

char *format_string_literal(char *out, const unsigned char *bytes, std::size_t len, int *counter)
{
  const unsigned char *end = bytes + len;
  int i = *counter;
  while (bytes != end) {
    const auto room = static_cast<std::size_t>(kLiteralLine - i % kLiteralLine);
    const std::size_t n = std::min(room, static_cast<std::size_t>(end - bytes));
    *out++ = '"';
    out = escape_bytes(out, bytes, n);
    *out++ = '"';
    bytes += n;
    i += static_cast<int>(n);
    if (i % kLiteralLine == 0) {
      *out++ = '\r';
      *out++ = '\n';
    }
  }
  *counter = i;
  return out;
}

int file_put_string(Sink &file, const char *bytes, int len, int *counter)
{
  constexpr std::size_t kStep = 256;
  char text[string_literal_max_text(kStep)];
  const auto *data = reinterpret_cast<const unsigned char *>(bytes);
  for (std::size_t done = 0; done < static_cast<std::size_t>(len > 0 ? len : 0);) {
    const std::size_t n = std::min(kStep, static_cast<std::size_t>(len) - done);
    const char *stop = format_string_literal(text, data + done, n, counter);
    file.write(std::string_view(text, static_cast<std::size_t>(stop - text)));
    done += n;
  }
  return len;
}

int write_string_name_section(Sink &data_file, const std::string &qualifiedName)
{
  // The zero and the fill are bytes of the literal.
  std::string section = qualifiedName;
  section.append(4 - qualifiedName.size() % 4, '\0');
  int i = 0;
  file_put_string(data_file, section.data(), static_cast<int>(section.size()), &i);
  data_file.write("\r\n");
  return i;
}
