#include "encode/output_form.h"

#include "encode/byte_list.h"
#include "encode/string_literal.h"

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

int put_stretch(Sink &file, OutputForm form, const char *bytes, int len, int *counter)
{
  return form == OutputForm::String ? file_put_string(file, bytes, len, counter)
                                    : file_put_ascii(file, bytes, len, counter);
}
