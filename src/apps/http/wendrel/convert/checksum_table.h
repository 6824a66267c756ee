#ifndef WENDREL_CHECKSUM_TABLE_H
#define WENDREL_CHECKSUM_TABLE_H

#include "apps/http/wendrel/output/sink.h"

#include "vorn/arch.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace wendrel::convert {

// Writes the checksum table of one file's served bytes to the record stream
// as the bytes arrive: a header row for the pre-built header when there is
// one, then one row per 1024 file bytes; nothing at all when there are no
// rows. The bytes come in pieces of any size, in order; nothing else may
// write to the record stream meanwhile.
class ChecksumTable {
public:
  ChecksumTable(output::Sink &struct_file, std::string_view varname, std::string_view header);
  void add(const unsigned char *data, std::size_t len);
  // Closes a last short chunk and the table; returns its row count.
  int finish();

private:
  void open();
  void row(const unsigned char *chunk, std::size_t len);

  static constexpr std::size_t chunk_size = 1024;
  output::Sink &struct_file_;
  std::string varname_;
  int count_ = 0;
  std::size_t offset_;
  std::array<unsigned char, chunk_size> pending_{};
  std::size_t pending_len_ = 0;
};

} // namespace wendrel::convert

#endif
