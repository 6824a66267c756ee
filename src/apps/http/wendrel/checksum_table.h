#ifndef WENDREL_CHECKSUM_TABLE_H
#define WENDREL_CHECKSUM_TABLE_H

#include "sink.h"
#include "vorn/arch.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The checksum table of one file's served bytes: a header row when the
// header length is not 0, then one row per 1024 file bytes. The file's bytes
// arrive in pieces of any size, in order.
class ChecksumTable {
public:
  ChecksumTable(u16_t hdr_len, u16_t hdr_chksum);
  void add(const unsigned char *data, std::size_t len);
  // Writes the table (closing a last short chunk); returns its row count.
  int write(Sink &struct_file, std::string_view varname);

private:
  void row(const unsigned char *chunk, std::size_t len);

  static constexpr std::size_t chunk_size = 1024;
  std::string rows_;
  int count_ = 0;
  std::size_t offset_;
  std::array<unsigned char, chunk_size> pending_{};
  std::size_t pending_len_ = 0;
};

#endif
