/*
 * Checks the C table of precalculated checksums written for a converted file. Header and data go
 * through a ChecksumTable into a string sink, and the text is compared with rows built here from
 * the stack's own checksum routine. The header takes one row of its own, and the data follows in
 * chunks of up to 1024 bytes. Row limits must not depend on how the data was cut up when added.
 */
#include "apps/http/wendrel/convert/checksum_table.h"

#include "core/inet_chksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn::core;
using namespace wendrel::convert;

namespace {

// The table of data handed over in pieces of the given size.
std::string table(const std::string &header, const std::vector<unsigned char> &data, int *count,
                  std::size_t piece = 1 << 20)
{
  wendrel::output::StringSink sink;
  ChecksumTable t(sink, "_f", header);
  for (std::size_t done = 0; done < data.size(); done += piece) {
    // The last piece may be shorter, and empty data leads to no add call at all, so finish must
    // cope with that.
    t.add(data.data() + done, std::min(piece, data.size() - done));
  }
  *count = t.finish();
  return sink.text();
}

std::string row(std::size_t offset, const unsigned char *p, std::size_t len)
{
  char buf[64];
  std::snprintf(buf, sizeof buf, "{%zu, 0x%04x, %zu},\r\n", offset, vorn_standard_chksum(p, static_cast<int>(len)),
                len);
  return buf;
}

const std::string kOpen = "#if HTTPD_PRECALCULATED_CHECKSUM\r\nconst struct fsdata_chksum chksums__f[] = {\r\n";
const std::string kClose = "};\r\n#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n";

TEST(ChecksumTable, SmallTablesWholeWithTheirRowCounts)
{
  const struct {
    std::string header;
    std::vector<unsigned char> data;
    std::string rows;
    int count;
  } cases[] = {
      {"", {'a', 'b', 'c'}, "{0, 0x62c4, 3},\r\n", 1},
      {"", {}, "", 0},
      // The header's row is summed as the file's rows are.
      {"abc", {}, "{0, 0x62c4, 3},\r\n", 1},
      {"abc", {'a'}, "{0, 0x62c4, 3},\r\n{3, 0x0061, 1},\r\n", 2},
  };
  for (const auto &c : cases) {
    // Starts at -1 so that a count of 0 has to come from finish.
    int count = -1;
    // No rows, no table: ISO C before C23 has no empty initializer list.
    EXPECT_EQ(table(c.header, c.data, &count), c.count == 0 ? "" : kOpen + c.rows + kClose) << c.rows;
    EXPECT_EQ(count, c.count) << c.rows;
  }
}

TEST(ChecksumTable, RowsCoverTheFileInChunksOf1024AfterTheHeader)
{
  // One full chunk, a chunk plus a single byte, and two chunks plus 10 bytes: 1, 2 and 3 data
  // rows.
  for (std::size_t size : {1024u, 1025u, 2 * 1024u + 10}) {
    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; ++i) {
      data[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    for (const std::string &header : {std::string(), std::string(77, 'h')}) {
      const std::size_t hdr = header.size();
      std::string expected = kOpen;
      if (hdr != 0) {
        expected += row(0, reinterpret_cast<const unsigned char *>(header.data()), hdr);
      }
      int rows = hdr != 0 ? 1 : 0;
      for (std::size_t pos = 0; pos < size; pos += 1024, ++rows) {
        // Offsets count from the start of the header, while the data index does not: with 77
        // header bytes the second data row starts at 1101.
        expected += row(hdr + pos, data.data() + pos, std::min<std::size_t>(1024, size - pos));
      }
      // Pieces of 1000 bytes straddle the 1024 limits, so a row's sum has to carry over from one
      // add to the next.
      for (std::size_t piece : {1u << 20, 1024u, 1000u, 1u}) {
        int count = 0;
        EXPECT_EQ(table(header, data, &count, piece), expected + kClose) << size << " " << hdr << " " << piece;
        EXPECT_EQ(count, rows);
      }
    }
  }
}

} // namespace
