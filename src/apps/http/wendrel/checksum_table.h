#ifndef WENDREL_CHECKSUM_TABLE_H
#define WENDREL_CHECKSUM_TABLE_H

#include "sink.h"
#include "vorn/arch.h"

#include <cstddef>
#include <string_view>

// Writes the checksum table of one file's served bytes: a header row when
// hdr_len is not 0, then one row per 1024 file bytes. Returns the row count.
int write_checksums(Sink &struct_file, std::string_view varname, u16_t hdr_len, u16_t hdr_chksum,
                    const unsigned char *file_data, std::size_t file_size);

#endif
