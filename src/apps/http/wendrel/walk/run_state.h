#ifndef WENDREL_RUN_STATE_H
#define WENDREL_RUN_STATE_H

#include "convert/converted_file.h"
#include "convert/deflate.h"
#include "convert/deflate_prefetch.h"
#include "output/deps.h"

#include <optional>
#include <string>
#include <vector>

// The run's helpers that the walk and the conversion borrow, and what the
// walk leaves for the trailer.
struct RunState {
  // The C name of the last converted file, "NULL" before the first: set
  // when the walk ends.
  std::string lastFileVar = "NULL";
  // With "-deps:": notes every directory listed and every file converted.
  DepsRecorder *deps = nullptr;
  // Set when "-defl" asks for compression (only in a build with libdeflate).
  std::optional<Deflater> deflater;
  // With the deflater on a machine of more than one core: compresses ahead.
  std::optional<DeflatePrefetch> prefetch;
  // What the walk converted, in record order, for the budget and the report.
  std::vector<ConvertedFile> converted;
  std::vector<ConvertedAlias> aliases;
};

#endif
