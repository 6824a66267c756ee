// Loads arbitrary bytes as an SSI list file and checks the lines against a
// plain split of the same bytes, then asks detection about every line.
#include "fuzz_support.h"

#include "apps/http/wendrel/rules/ssi.h"

#include "apps/http/wendrel/options/settings.h"
#include "apps/http/wendrel/options/ssi_list.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace wendrel::options;
using namespace wendrel::rules;

namespace {

// The runs of bytes that are none of CR, LF and zero, in order.
std::vector<std::string> reference_lines(const std::string &bytes)
{
  std::vector<std::string> lines(1);
  for (const char c : bytes) {
    if (c == '\r' || c == '\n' || c == '\0') {
      if (!lines.back().empty()) {
        lines.emplace_back();
      }
    } else {
      lines.back() += c;
    }
  }
  if (lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz_quiet_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  static const FuzzTempFile listfile("ssi_list");
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  listfile.write(bytes);

  const auto list = checkSsiByFilelist(listfile.path().c_str());
  // Nothing read is a failed load; any byte at all loads, even as no line.
  FUZZ_CHECK(list.has_value() == !bytes.empty());
  if (!list) {
    return 0;
  }
  for (const std::string &line : list->ssi_file_lines) {
    FUZZ_CHECK(!line.empty());
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
  }
  FUZZ_CHECK(list->ssi_file_lines == reference_lines(bytes));

  // A line read as a list path marks exactly that file as SSI, from the
  // directory the path names; with SSI support off nothing is SSI.
  Settings settings;
  Settings off;
  off.supportSsi = 0;
  for (const std::string &line : list->ssi_file_lines) {
    if (line.size() + 1 > 252) {
      continue; // the composed path would be cut
    }
    const std::size_t slash = line.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : "/" + line.substr(0, slash);
    const std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
    FUZZ_CHECK(is_ssi_file(settings, list, dir, name));
    FUZZ_CHECK(!is_ssi_file(off, list, dir, name));
  }
  return 0;
}
