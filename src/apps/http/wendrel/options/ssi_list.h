#ifndef WENDREL_SSI_LIST_H
#define WENDREL_SSI_LIST_H

#include "apps/http/wendrel/options/settings.h"

#include <optional>

namespace wendrel::options {

// Loads the SSI list file that "-ssi:" names, while the command line is
// read; an empty optional when it cannot be loaded, after the loader's own
// message where the loading rules give one. Which files it makes SSI files
// is decided in rules/ssi.h.
std::optional<SsiList> checkSsiByFilelist(const char *filename_listfile);

} // namespace wendrel::options

#endif
