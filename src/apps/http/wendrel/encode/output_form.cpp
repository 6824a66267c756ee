#include "apps/http/wendrel/encode/output_form.h"

#include "apps/http/wendrel/encode/byte_list.h"
#include "apps/http/wendrel/encode/string_literal.h"

namespace wendrel::encode {

namespace {

// A literal over 4095 characters is what -Wpedantic reports for C99 and
// later; GCC and Clang take any length, so only they are told to keep quiet,
// and only for the arrays.
constexpr std::string_view kQuietLongStrings = "#if defined(__GNUC__) || defined(__clang__)\r\n"
                                               "#pragma GCC diagnostic push\r\n"
                                               "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\r\n"
                                               "#endif\r\n";
constexpr std::string_view kLoudAgain = "#if defined(__GNUC__) || defined(__clang__)\r\n"
                                        "#pragma GCC diagnostic pop\r\n"
                                        "#endif\r\n";

} // namespace

const FormTraits &form_traits(options::OutputForm form)
{
  static constexpr FormTraits kBytes{
      byte_list_max_text, format_byte_list, file_put_ascii, write_byte_list_name_section, 0, ",\r\n", {}, {}};
  // A string literal's terminating zero is no served byte.
  static constexpr FormTraits kString{string_literal_max_text,
                                      format_string_literal,
                                      file_put_string,
                                      write_string_name_section,
                                      1,
                                      " - 1,\r\n",
                                      kQuietLongStrings,
                                      kLoudAgain};
  return form == options::OutputForm::String ? kString : kBytes;
}

} // namespace wendrel::encode
