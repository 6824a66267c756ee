#include "convert/checksum_table.h"

#include "core/inet_chksum.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>
#include <string>

ChecksumTable::ChecksumTable(Sink &struct_file, std::string_view varname, u16_t hdr_len, u16_t hdr_chksum)
    : out_(struct_file), varname_(varname), offset_(hdr_len)
{
  if (hdr_len != 0) {
    open();
    out_.write(strprintf("{%d, 0x%04x, %d},\r\n", 0, hdr_chksum, hdr_len));
    count_ = 1;
  }
}

void ChecksumTable::open()
{
  out_.write("#if HTTPD_PRECALCULATED_CHECKSUM\r\nconst struct fsdata_chksum chksums_");
  out_.write(varname_);
  out_.write("[] = {\r\n");
}

void ChecksumTable::row(const unsigned char *chunk, std::size_t len)
{
  if (count_ == 0) {
    open();
  }
  // The printed sum is inet_chksum complemented back: the plain sum.
  const u16_t sum = static_cast<u16_t>(~inet_chksum(chunk, static_cast<u16_t>(len)));
  out_.write(strprintf("{%lu, 0x%04x, %lu},\r\n", static_cast<unsigned long>(offset_), sum,
                       static_cast<unsigned long>(len)));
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
    out_.write("};\r\n#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n");
  }
  return count_;
}
