#include "output/whole_file.h"

#include "base/fatal.h"
#include "base/text.h"
#include "sys/fd.h"
#include "sys/io.h"
#include "sys/open_file.h"
#include "sys/paths.h"

void write_whole_file(const std::string &path, std::string_view text)
{
  const std::string temp = strprintf("%s.%ld.tmp", path.c_str(), process_id());
  Fd fd(create_new(temp.c_str()));
  if (!fd.ok()) {
    fail_file("create", path);
  }
  const bool written = write_all(fd.get(), text.data(), text.size());
  if (!fd.close() || !written || !rename_replacing(temp, path)) {
    remove_name(temp);
    fail_file("write", path);
  }
}
