/*
 * Maps an output form to a constant table of functions, so writers call through the table and need
 * not test the form again.
 */
#include "encode/output_form.h"

#include "encode/byte_list.h"
#include "encode/string_literal.h"

const FormTraits &form_traits(OutputForm form)
{
  static constexpr FormTraits kBytes{byte_list_max_text, format_byte_list, file_put_ascii,
                                     write_byte_list_name_section, ",\r\n"};
  // A string literal's terminating zero is no served byte.
  static constexpr FormTraits kString{string_literal_max_text, format_string_literal, file_put_string,
                                      write_string_name_section, " - 1,\r\n"};
  // Any value but String gets the byte list.
  return form == OutputForm::String ? kString : kBytes;
}
