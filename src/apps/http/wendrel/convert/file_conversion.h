#ifndef WENDREL_FILE_CONVERSION_H
#define WENDREL_FILE_CONVERSION_H

#include "convert/file_plan.h"
#include "run_state.h"
#include "output/sink.h"
#include "vorn/arch.h"

#include <string>

struct FoundFile;

// The flags line's expression: the names joined by " | ", or "0".
std::string flags_expression(u8_t flags);

// The qualified name: curSubdir, "/" and the name, cut to 255 characters.
std::string qualified_name(const std::string &curSubdir, const char *filename);

// Converts the file filename of the current directory (the walk's directory
// curSubdir) into its data array, whose raw data goes through
// state.file_buffer_c, and its file record, as plan says; found is what the
// walk found of it, its descriptor taken over. Every failure ends the run. The file is
// read by FileData, its checksum table made by ChecksumTable and its raw
// data written by RawDataWriter.
void process_file(Sink &data_file, Sink &struct_file, const RunConfig &config, RunState &state,
                  const char *filename, const FilePlan &plan, FoundFile &found);

#endif
