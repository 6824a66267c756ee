#ifndef WENDREL_FILE_PLAN_H
#define WENDREL_FILE_PLAN_H

#include "apps/http/wendrel/options/settings.h"

#include "vorn/arch.h"

#include <string>

namespace wendrel::rules {

// Flag bits, in the order in which the flags line names them.
enum FileFlags : u8_t {
  kFlagHeaderIncluded = 1,
  kFlagHeaderPersistent = 2,
  kFlagHttp11 = 4,
  kFlagSsi = 8,
};

// What happens to one file, decided once from its name and the settings
// before the file is looked at, so that the walk, the planner of compression
// ahead and the conversion cannot answer differently.
struct FilePlan {
  // Named by "-x:": never opened, only reported.
  bool excluded = false;
  bool ssi = false;
  // Stored compressed when that makes it smaller: headers on, no SSI file,
  // not named by "-xc:".
  bool compress = false;
  // The record's flags.
  u8_t flags = 0;
  // "-precompressed:": the file x.gz (x.br) is the stored form of x, its
  // record named and typed by x; its extension, "gz" or "br". Empty else.
  std::string stored_form_of;
  std::string stored_ext;
};

// The plan of the file name of the walked directory dir (as curSubdir).
FilePlan plan_file(const options::RunOptions &config, const std::string &dir, const char *name);

} // namespace wendrel::rules

#endif
