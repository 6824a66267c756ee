#ifndef WENDREL_CONVERTED_FILE_H
#define WENDREL_CONVERTED_FILE_H

#include "vorn/arch.h"

#include <optional>
#include <string>

namespace wendrel::convert {

// What conversion made of one file: its cost in flash, for the report and
// the budget, and what an alias record of it needs.
struct ConvertedFile {
  std::string qualifiedName;
  std::string varname;
  // The file's bytes, and those of the body as stored.
  long long size = 0;
  long long stored = 0;
  // The Content-Encoding of the stored body, "identity" when it has none.
  std::string encoding = "identity";
  // The Content-Type of the stored header; none without a header (-e).
  std::optional<std::string> type;
  bool ssi = false;
  // The name section's bytes (the name offset N) and the stored header's.
  int name_offset = 0;
  long long header = 0;
  // sizeof the data array as a C compiler lays it out.
  long long array = 0;
  u8_t flags = 0;
  // Rows of the checksum table (-c).
  int chksum_rows = 0;
};

// An alias record (-alias:): its own array holds only its name.
struct ConvertedAlias {
  std::string name;
  std::string file;
  long long array = 0;
};

// sizeof(struct fsdata_chksum) of the server: u32_t offset, u16_t chksum,
// u16_t len, with no padding on any target it runs on.
inline constexpr long long kChecksumRowBytes = 8;

} // namespace wendrel::convert

#endif
