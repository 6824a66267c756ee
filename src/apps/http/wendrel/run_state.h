#ifndef WENDREL_RUN_STATE_H
#define WENDREL_RUN_STATE_H

#include "encode/byte_list.h"
#include "convert/c_name.h"
#include "output/deps.h"
#include "convert/deflate.h"
#include "convert/deflate_prefetch.h"
#include "base/path_limits.h"
#include "options/settings.h"
#include "rules/ssi.h"

#include <optional>
#include <string>
#include <vector>

// What the walk and the conversion change during one run. Every file adds to
// it, so the walk order (see the note in walk.cpp) decides what it holds.
struct RunState {
  // The walked directory relative to the content directory: empty there,
  // else "/" and a name per level; at most kMaxSubdirLen characters.
  std::string curSubdir;
  // The C name of the last converted file, "NULL" before the first.
  std::string lastFileVar = "NULL";
  NameRegistry names;
  // The spelling is deliberate: it is the counter's established name.
  int payload_alingment_dummy_counter = 0;
  // With "-deps:": notes every directory listed and every file converted.
  DepsRecorder *deps = nullptr;
  // Set when "-defl" asks for compression (only in a build with libdeflate).
  std::optional<Deflater> deflater;
  // With the deflater on a machine of more than one core: compresses ahead.
  std::optional<DeflatePrefetch> prefetch;
  // Lent to one file's raw-data writer at a time.
  RawDataBuffer file_buffer_c;
};

#endif
