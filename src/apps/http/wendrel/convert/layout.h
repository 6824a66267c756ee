#ifndef WENDREL_LAYOUT_H
#define WENDREL_LAYOUT_H

#include "apps/http/wendrel/encode/form_traits.h"
#include "apps/http/wendrel/output/sink.h"

#include <string>

// The fixed text at the start of the data stream, then the form's own.
void write_preamble(wendrel::output::Sink &data_file, const wendrel::encode::FormTraits &form);

// The end of both streams: FS_ROOT names lastFileVar's record, the last
// file of the walk order (see the note in walk.cpp).
void write_trailer(wendrel::output::Sink &data_file, wendrel::output::Sink &struct_file, const wendrel::encode::FormTraits &form, const std::string &lastFileVar,
                   int filesProcessed);

#endif
