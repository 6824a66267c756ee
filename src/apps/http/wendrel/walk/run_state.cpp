/*
 * Fills the run state's compression helpers from the settings, and later prints the totals kept by
 * that same deflater.
 */
#include "apps/http/wendrel/walk/run_state.h"

#include "apps/http/wendrel/base/console.h"

namespace wendrel::walk {

void start_compressors(RunState &state, const options::Settings &settings)
{
  // Level 0 leaves both optionals empty, and report_compression then prints nothing.
  if (settings.deflate_level != 0) {
    state.deflater.emplace(settings.deflate_level, settings.coding);
    // On one core prefetch stays empty while the deflater is still set, so users of prefetch must
    // test it separately.
    if (const int cores = convert::available_cores(); cores > 1) {
      state.prefetch.emplace(settings.deflate_level, cores, convert::DeflatePrefetch::kDefaultBudget, settings.coding);
    }
  }
}

void report_compression(const RunState &state, const options::Settings &settings, int filesProcessed)
{
  if (state.deflater) {
    base::info("\r\n%s %d of %d files: %lld bytes to %lld bytes\r\n",
               settings.coding == options::Coding::Gzip ? "Gzip-coded" : "Deflated", state.deflater->files(),
               filesProcessed, state.deflater->bytes_in(), state.deflater->bytes_out());
  }
}

} // namespace wendrel::walk
