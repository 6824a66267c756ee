// The string form against its exact text for small cases, and against a
// decoder that reads the literals back by the language's own rules.
#include "support/reference.h"

#include "apps/http/wendrel/encode/byte_list.h"
#include "apps/http/wendrel/encode/hex_line_formatter.h"
#include "apps/http/wendrel/encode/output_form.h"
#include "apps/http/wendrel/encode/string_literal.h"

#include "apps/http/wendrel/output/sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace wendrel::output;
using namespace wendrel::encode;

namespace {

// Reads text made of "..." literals and line ends back into bytes, as a
// compiler would (an octal escape takes up to three digits). Fails the test
// on anything else: a raw byte that needs escaping, a trigraph start, a
// literal left open, a line holding more than kLiteralLine bytes. Returns the
// bytes, and in *line_ends the byte counts after which a line ended.
std::string decode(const std::string &text, std::vector<std::size_t> *line_ends = nullptr)
{
  std::string bytes;
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "\r\n") == 0) {
      EXPECT_LE(bytes.size() - line_start, static_cast<std::size_t>(kLiteralLine));
      line_start = bytes.size();
      if (line_ends != nullptr) {
        line_ends->push_back(bytes.size());
      }
      at += 2;
      continue;
    }
    if (text[at] != '"') {
      ADD_FAILURE() << "text outside a literal at " << at;
      return bytes;
    }
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c != '\\') {
        EXPECT_TRUE(c >= 0x20 && c <= 0x7e && c != '?') << "raw byte " << int(c) << " at " << at;
        bytes += static_cast<char>(c);
        continue;
      }
      unsigned value = 0;
      int digits = 0;
      for (; digits < 3 && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '7'; ++digits) {
        value = value * 8 + static_cast<unsigned>(text[++at] - '0');
      }
      EXPECT_GT(digits, 0) << "escape that is not octal at " << at;
      bytes += static_cast<char>(value);
    }
    if (at == text.size()) {
      ADD_FAILURE() << "literal left open";
      return bytes;
    }
    ++at;
  }
  EXPECT_LE(bytes.size() - line_start, static_cast<std::size_t>(kLiteralLine));
  return bytes;
}

std::string put(const std::string &bytes, int counter)
{
  StringSink sink;
  EXPECT_EQ(file_put_string(sink, bytes.data(), static_cast<int>(bytes.size()), &counter),
            static_cast<int>(bytes.size()));
  return sink.text();
}

TEST(StringLiteral, ExactText)
{
  const struct {
    std::string bytes;
    int counter;
    std::string text;
  } cases[] = {
      {"hi", 0, "\"hi\""},
      {"a\"b\\c'd", 0, "\"a\\042b\\134c'd\""},
      {"?\?=?\?/", 0, "\"\\077\\077=\\077\\077/\""},
      {std::string("\x00\x1f \x7e\x7f\x80\xff", 7), 0, "\"\\000\\037 ~\\177\\200\\377\""},
      // An escape before a digit keeps its three digits, so the digit stays a byte.
      {std::string("\x01"
                   "7\n0",
                   4),
       0, "\"\\0017\\0120\""},
      {std::string(17, 'a'), 0, "\"aaaaaaaaaaaaaaaa\"\r\n\"a\""},
      {std::string(16, 'a'), 0, "\"aaaaaaaaaaaaaaaa\"\r\n"},
      {"abc", 14, "\"ab\"\r\n\"c\""},
      {"ab", 14, "\"ab\"\r\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(put(c.bytes, c.counter), c.text) << testing::PrintToString(c.bytes) << " from " << c.counter;
  }
}

TEST(StringLiteral, EveryByteReadsBackAcrossCallsAndLines)
{
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::vector<unsigned char> random = random_bytes(4096, 3);
  const std::string data = all + all + std::string(random.begin(), random.end()) + std::string(600, 'x');
  const std::vector<std::vector<int>> call_lengths = {
      {static_cast<int>(data.size())}, {1, 1, 15, 16, 17, 0, 300, 257}, {255, 256, 257, 1, 3000}};
  for (int start : {0, 1, 15, 16, 100}) {
    for (const std::vector<int> &lengths : call_lengths) {
      StringSink sink;
      int counter = start;
      std::size_t off = 0;
      for (int len : lengths) {
        const int n = std::min(len, static_cast<int>(data.size() - off));
        file_put_string(sink, data.data() + off, n, &counter);
        off += static_cast<std::size_t>(n);
      }
      EXPECT_EQ(counter, start + static_cast<int>(off));
      std::vector<std::size_t> line_ends;
      EXPECT_EQ(decode(sink.text(), &line_ends), data.substr(0, off)) << "start " << start;
      // A line ends exactly after each byte that brings the counter to a multiple of 16.
      std::vector<std::size_t> want;
      for (std::size_t k = 1; k <= off; ++k) {
        if ((start + static_cast<int>(k)) % kLiteralLine == 0) {
          want.push_back(k);
        }
      }
      EXPECT_EQ(line_ends, want) << "start " << start;
    }
  }
}

TEST(StringLiteral, EveryLineEscaperMatchesTheOthers)
{
  // Random lines, lines of every byte value, plain lines and lines that are
  // plain but for one byte at each place.
  std::vector<unsigned char> data = random_bytes(16 * 200, 5);
  for (int b = 0; b < 256; ++b) {
    data.push_back(static_cast<unsigned char>(b));
  }
  for (int k = 0; k < 17; ++k) {
    for (int j = 0; j < 16; ++j) {
      data.push_back(j == k ? '?' : 'a' + j);
    }
  }
  const std::size_t lines = data.size() / kLiteralLine;
  std::vector<char> out(string_literal_max_text(data.size()));
  const auto escape_all = [&](char *(*escape)(char *, const unsigned char *, std::size_t)) {
    return std::string(out.data(), escape(out.data(), data.data(), lines));
  };
  const std::string portable = escape_all(escape_lines_portable);
  EXPECT_TRUE(decode(portable) == std::string(data.begin(), data.end()));
#if defined(__x86_64__)
  if (cpu_has_ssse3()) {
    EXPECT_TRUE(escape_all(escape_lines_ssse3) == portable);
  }
#endif
}

TEST(StringLiteral, RawDataWriterTextDoesNotDependOnPiecesOrFlushes)
{
  // 0xff takes four characters, so 3 MB of it fill the raw-data buffer twice;
  // plain text takes one, and both alternate so that lines of each kind occur.
  std::string data;
  while (data.size() < 3000000) {
    data += std::string(4096, '\xff') + std::string(4096, 'p') + "\"?\\\n";
  }
  const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
  std::vector<char> whole(string_literal_max_text(data.size()));
  int counter = 0;
  const std::string reference(whole.data(), format_string_literal(whole.data(), bytes, data.size(), &counter));
  ASSERT_EQ(decode(reference), data);

  // Pieces of a multiple of the line length give the same text; others may
  // split a line into two literals, but the bytes and the lines stay.
  for (std::size_t piece : {std::size_t{1} << 30, std::size_t{1048576}, std::size_t{65536 + 16}, std::size_t{65537}}) {
    StringSink sink;
    RawDataBuffer file_buffer_c;
    RawDataWriter raw(sink, file_buffer_c, form_traits(wendrel::options::OutputForm::String));
    for (std::size_t done = 0; done < data.size(); done += std::min(piece, data.size() - done)) {
      raw.add({bytes + done, std::min(piece, data.size() - done)});
    }
    raw.finish();
    if (piece % kLiteralLine == 0) {
      EXPECT_TRUE(sink.text() == reference) << "pieces of " << piece;
    } else {
      EXPECT_TRUE(decode(sink.text()) == data) << "pieces of " << piece;
    }
  }
}

} // namespace
