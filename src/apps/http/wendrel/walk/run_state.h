#ifndef WENDREL_RUN_STATE_H
#define WENDREL_RUN_STATE_H

#include "apps/http/wendrel/walk/read_recorder.h"

#include "apps/http/wendrel/convert/converted_file.h"
#include "apps/http/wendrel/convert/deflate.h"
#include "apps/http/wendrel/convert/deflate_prefetch.h"
#include "apps/http/wendrel/convert/record_observer.h"

#include "apps/http/wendrel/options/settings.h"

#include <optional>
#include <vector>

namespace wendrel::walk {

// The run's helpers that the walk and the conversion borrow, and what the
// walk leaves for the budget and the report.
struct RunState {
  // With "-deps:": notes every directory listed and every file converted.
  ReadRecorder *deps = nullptr;
  // Set when "-defl" asks for compression (only in a build with libdeflate).
  std::optional<convert::Deflater> deflater;
  // With the deflater on a machine of more than one core: compresses ahead.
  std::optional<convert::DeflatePrefetch> prefetch;
  // With "-serve:": takes every finished record.
  convert::RecordObserver *observer = nullptr;
  // What the walk converted, in record order, for the budget and the report.
  std::vector<convert::ConvertedFile> converted;
  std::vector<convert::ConvertedAlias> aliases;
};

// Gives state the deflater, and the workers on a machine of more than one
// core, when the settings compress (only in a build with libdeflate).
void start_compressors(RunState &state, const options::Settings &settings);

// The summary line of the compressed files, when the run compressed.
void report_compression(const RunState &state, const options::Settings &settings, int filesProcessed);

} // namespace wendrel::walk

#endif
