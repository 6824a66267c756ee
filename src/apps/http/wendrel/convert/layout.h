#ifndef WENDREL_LAYOUT_H
#define WENDREL_LAYOUT_H

#include "apps/http/wendrel/encode/form_traits.h"

#include "apps/http/wendrel/output/sink.h"

#include <string>

namespace wendrel::convert {

// The fixed text at the start of the data stream, then the form's own.
void write_preamble(output::Sink &data_file, const encode::FormTraits &form);

// The end of both streams: FS_ROOT names lastFileVar's record, the last
// file of the walk order (see the note in walk/tree_order.cpp).
void write_trailer(output::Sink &data_file, output::Sink &struct_file, const encode::FormTraits &form,
                   const std::string &lastFileVar, int filesProcessed);

} // namespace wendrel::convert

#endif
