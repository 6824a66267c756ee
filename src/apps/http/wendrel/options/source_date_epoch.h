#ifndef WENDREL_SOURCE_DATE_EPOCH_H
#define WENDREL_SOURCE_DATE_EPOCH_H

#include <optional>

namespace wendrel::options {

// SOURCE_DATE_EPOCH, the reproducible-builds convention: the moment, in
// seconds since 1970-01-01 00:00:00 UTC, that no file time written may pass.
// None when the variable is not set; a value that is not a decimal count of
// seconds ends the run.
std::optional<long long> source_date_epoch();

} // namespace wendrel::options

#endif
