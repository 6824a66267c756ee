#ifndef WENDREL_OUTPUT_FORM_CHOICE_H
#define WENDREL_OUTPUT_FORM_CHOICE_H

#include <optional>
#include <string_view>

namespace wendrel::options {

// How stored bytes are written into the data arrays: as the byte list of
// integer entries, or as string literals holding the same bytes, which
// compilers read many times faster. Chosen by "-form:"; encode/output_form.h
// turns the choice into the form's traits.
enum class OutputForm { Bytes, String };

// The form a "-form:" value names, or none.
std::optional<OutputForm> output_form_named(std::string_view value);

} // namespace wendrel::options

#endif
