// The fast byte-list writers against the plain, obviously right version of
// the same work, over random data.
#include "support/reference.h"

#include "apps/http/wendrel/encode/byte_list.h"
#include "apps/http/wendrel/encode/hex_line_formatter.h"
#include "apps/http/wendrel/encode/output_form.h"

#include "apps/http/wendrel/output/sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace wendrel::output;
using namespace wendrel::encode;

namespace {

// The writer flushes before a step whose most text might not fit; from the
// first byte every step but the last is whole lines, so the first flush comes
// after a fixed number of steps.
constexpr std::size_t kStep = RawDataWriter::kStep;
constexpr std::size_t kStepText = kStep * 5 + kStep / 16 * 2;
constexpr std::size_t kFlushAt = ((RawDataBuffer::kSize - byte_list_max_text(kStep)) / kStepText + 1) * kStep;

// Sizes around the line length, the writer's steps and its flush points.
const std::vector<std::size_t> kRawSizes = {
    0,
    1,
    15,
    16,
    17,
    31,
    32,
    33,
    1000,
    kStep - 1,
    kStep,
    kStep + 1,
    kFlushAt - 16,
    kFlushAt - 1,
    kFlushAt,
    kFlushAt + 1,
    kFlushAt + 17,
    2 * kFlushAt,
    2 * kFlushAt + 1,
    3 * kFlushAt + 5,
};

// Writes data through the raw-data writer in pieces of the given lengths,
// the last piece taking what is left.
std::string raw_text(const unsigned char *data, std::size_t size, std::size_t piece)
{
  StringSink sink;
  RawDataBuffer file_buffer_c;
  RawDataWriter raw(sink, file_buffer_c, form_traits(wendrel::options::OutputForm::Bytes));
  for (std::size_t done = 0; done < size; done += std::min(piece, size - done)) {
    raw.add({data + done, std::min(piece, size - done)});
  }
  raw.finish();
  return sink.text();
}

TEST(ByteList, RawDataWriterMatchesPlainFormatting)
{
  const std::size_t largest = kRawSizes.back();
  const std::vector<unsigned char> data = random_bytes(largest, 1);
  // Counted from the first byte, the text of n bytes is a prefix of the text
  // of them all, so one reference pass serves every size.
  std::map<std::size_t, std::size_t> prefix_len{{0, 0}};
  std::string reference;
  reference.reserve(largest * 6);
  int counter = 0;
  std::size_t done = 0;
  for (std::size_t size : kRawSizes) {
    append_reference(reference, data.data() + done, size - done, &counter);
    done = size;
    prefix_len[size] = reference.size();
  }

  // Whole, and in pieces that split lines and the writer's own steps.
  for (std::size_t piece : {std::size_t{1} << 30, std::size_t{1048576}, std::size_t{65537}, std::size_t{7}}) {
    for (std::size_t size : kRawSizes) {
      if (piece == 7 && size > 70000) {
        continue;
      }
      const std::string text = raw_text(data.data(), size, piece);
      const std::size_t expected_len = prefix_len[size];
      ASSERT_EQ(text.size(), expected_len) << size << " bytes in pieces of " << piece;
      // compare() rather than EXPECT_EQ on strings: a mismatch must not print megabytes.
      EXPECT_EQ(text.compare(0, expected_len, reference, 0, expected_len), 0)
          << size << " bytes in pieces of " << piece;
    }
  }
}

TEST(ByteList, EveryLineFormatterMatchesPlainFormatting)
{
  const std::vector<unsigned char> data = random_bytes(16 * 300, 4);
  std::string reference;
  int counter = 0;
  append_reference(reference, data.data(), data.size(), &counter);
  std::vector<char> out(data.size() / 16 * 82 + 16);
  const auto check = [&](char *(*formatter)(char *, const unsigned char *, std::size_t), const char *name) {
    const char *end = formatter(out.data(), data.data(), data.size() / 16);
    EXPECT_EQ(std::string(static_cast<const char *>(out.data()), end), reference) << name;
  };
  check(format_lines_portable, "portable");
#if defined(__x86_64__)
  if (cpu_has_ssse3()) {
    check(format_lines_ssse3, "ssse3");
  }
#endif
}

TEST(ByteList, FilePutAsciiContinuesTheRunAcrossCalls)
{
  const std::vector<unsigned char> data = random_bytes(4096, 2);
  const std::vector<int> start_counters = {0, 1, 3, 15, 16, 17, 100, 4095};
  const std::vector<std::vector<int>> call_lengths = {
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {5, 0, 11, 16, 17, 300, 2},
      {255, 256, 257, 1},
      {3000},
  };
  for (int start : start_counters) {
    for (const std::vector<int> &lengths : call_lengths) {
      StringSink sink;
      std::string reference;
      int counter = start;
      int ref_counter = start;
      std::size_t off = 0;
      for (int len : lengths) {
        const auto *chunk = data.data() + off;
        EXPECT_EQ(file_put_ascii(sink, reinterpret_cast<const char *>(chunk), len, &counter), len);
        append_reference(reference, chunk, static_cast<std::size_t>(len), &ref_counter);
        off += static_cast<std::size_t>(len);
      }
      EXPECT_EQ(counter, ref_counter) << "start " << start;
      EXPECT_EQ(sink.text(), reference) << "start " << start << ", " << lengths.size() << " calls";
    }
  }
}

TEST(ByteList, MemPutAsciiWritesTheStreamTextOrReportsTheBufferTooSmall)
{
  const std::vector<unsigned char> data = random_bytes(1000, 7);
  const auto *bytes = reinterpret_cast<const char *>(data.data());
  for (int start : {0, 1, 15, 16, 17, 100, -5}) {
    for (int len : {0, 1, 2, 15, 16, 17, 31, 32, 33, 1000}) {
      const std::string where = std::to_string(len) + " bytes from counter " + std::to_string(start);
      std::string reference;
      int ref_counter = start;
      append_reference(reference, data.data(), static_cast<std::size_t>(len), &ref_counter);
      const std::size_t need = reference.size();

      // Exactly the room the text needs, on the heap so that ASan sees a byte past it.
      std::vector<char> exact(need);
      int counter = start;
      EXPECT_EQ(mem_put_ascii(exact.data(), need, bytes, len, &counter), need) << where;
      EXPECT_EQ(std::string(exact.begin(), exact.end()), reference) << where;
      EXPECT_EQ(counter, ref_counter) << where;

      // One byte short, and no buffer at all: the length, nothing written.
      if (need > 0) {
        std::vector<char> short_by_one(need - 1, 'x');
        counter = start;
        EXPECT_EQ(mem_put_ascii(short_by_one.data(), need - 1, bytes, len, &counter), need) << where;
        EXPECT_EQ(std::count(short_by_one.begin(), short_by_one.end(), 'x'), static_cast<long>(need - 1)) << where;
        EXPECT_EQ(counter, start) << where;
      }
      counter = start;
      EXPECT_EQ(mem_put_ascii(nullptr, 0, bytes, len, &counter), need) << where;
      EXPECT_EQ(counter, need == 0 ? ref_counter : start) << where;
    }
  }
}

} // namespace
