#ifndef WENDREL_OUTPUT_FORM_H
#define WENDREL_OUTPUT_FORM_H

#include "encode/form_traits.h"

#include <optional>
#include <string_view>

// How stored bytes are written into the data arrays: as the byte list of
// integer entries, or as string literals holding the same bytes, which
// compilers read many times faster.
enum class OutputForm { Bytes, String };

// The form a "-form:" value names, or none.
std::optional<OutputForm> output_form_named(std::string_view value);

// The one place a form's traits are chosen.
const FormTraits &form_traits(OutputForm form);

#endif
