#ifndef WENDREL_FILE_CONVERSION_H
#define WENDREL_FILE_CONVERSION_H

#include "run_state.h"
#include "output/sink.h"
#include "vorn/arch.h"

#include <string>

struct FoundFile;

// Flag bits, in the order in which the flags line names them.
enum FileFlags : u8_t {
  kFlagHeaderIncluded = 1,
  kFlagHeaderPersistent = 2,
  kFlagHttp11 = 4,
  kFlagSsi = 8,
};

// The flags line's expression: the names joined by " | ", or "0".
std::string flags_expression(u8_t flags);

// The qualified name: curSubdir, "/" and the name, cut to 255 characters.
std::string qualified_name(const std::string &curSubdir, const char *filename);

// Whether the file filename of the current directory is stored compressed
// when that makes it smaller: headers on, no SSI file, not in the "-xc:" list.
// curSubdir is the walk's directory of the file.
bool may_be_compressed(const RunConfig &config, const std::string &curSubdir, const char *filename);

// Converts the file filename of the current directory (the walk's directory
// curSubdir) into its data array, whose raw data goes through
// state.file_buffer_c, and its file record; found is what the walk found
// of it, its descriptor taken over. Every failure ends the run. The file is
// read by FileData, its checksum table made by ChecksumTable and its raw
// data written by RawDataWriter.
void process_file(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state,
                  const char *filename, FoundFile &found);

#endif
