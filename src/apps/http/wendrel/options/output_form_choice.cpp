/*
 * Maps a "-form:" value to its OutputForm by exact, case-sensitive comparison; anything else gives
 * nullopt.
 */
#include "apps/http/wendrel/options/output_form_choice.h"

namespace wendrel::options {

std::optional<OutputForm> output_form_named(std::string_view value)
{
  if (value == "bytes") {
    return OutputForm::Bytes;
  }
  if (value == "string") {
    return OutputForm::String;
  }
  return std::nullopt;
}

} // namespace wendrel::options
