#include "apps/http/wendrel/convert/checksum_table.h"

#include "apps/http/wendrel/base/text.h"

#include "core/inet_chksum.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace wendrel::convert {

namespace {

// The sum every row carries, the header's too: inet_chksum complemented
// back, the plain one's complement sum.
u16_t row_chksum(const void *data, std::size_t len)
{
  return static_cast<u16_t>(~vorn::core::inet_chksum(data, static_cast<u16_t>(len)));
}

} // namespace

ChecksumTable::ChecksumTable(output::Sink &struct_file, std::string_view varname, std::string_view header)
    : struct_file_(struct_file), varname_(varname)
{
  // The header is far below 64 KiB.
  const u16_t hdr_len = static_cast<u16_t>(header.size());
  offset_ = hdr_len;
  if (hdr_len != 0) {
    open();
    const u16_t hdr_chksum = row_chksum(header.data(), hdr_len);
    struct_file_.write(base::strprintf("{%d, 0x%04x, %d},\r\n", 0, hdr_chksum, hdr_len));
    count_ = 1;
  }
}

void ChecksumTable::open()
{
  struct_file_.write("#if HTTPD_PRECALCULATED_CHECKSUM\r\nconst struct fsdata_chksum chksums_");
  struct_file_.write(varname_);
  struct_file_.write("[] = {\r\n");
}

void ChecksumTable::row(const unsigned char *chunk, std::size_t len)
{
  if (count_ == 0) {
    open();
  }
  struct_file_.write(base::strprintf("{%lu, 0x%04x, %lu},\r\n", static_cast<unsigned long>(offset_),
                                     row_chksum(chunk, len), static_cast<unsigned long>(len)));
  offset_ += len;
  ++count_;
}

void ChecksumTable::add(const unsigned char *data, std::size_t len)
{
  while (len > 0) {
    if (pending_len_ == 0 && len >= chunk_size) {
      row(data, chunk_size);
      data += chunk_size;
      len -= chunk_size;
      continue;
    }
    // A chunk split across pieces collects here first.
    const std::size_t take = std::min(len, chunk_size - pending_len_);
    std::memcpy(pending_.data() + pending_len_, data, take);
    pending_len_ += take;
    data += take;
    len -= take;
    if (pending_len_ == chunk_size) {
      row(pending_.data(), chunk_size);
      pending_len_ = 0;
    }
  }
}

int ChecksumTable::finish()
{
  if (pending_len_ > 0) {
    row(pending_.data(), pending_len_);
    pending_len_ = 0;
  }
  // An empty initializer list is no ISO C before C23: a file without rows gets no table.
  if (count_ != 0) {
    struct_file_.write("};\r\n#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n");
  }
  return count_;
}

} // namespace wendrel::convert
