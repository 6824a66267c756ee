#include "apps/http/wendrel/target_file/file_copy.h"

#include "apps/http/wendrel/sys/copy.h"
#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/open_file.h"

#include "apps/http/wendrel/base/fatal.h"

#include <memory>
#include <new>

namespace wendrel::target_file {

namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

} // namespace

void block_copy(const char *filename_in, int in, int out, const std::string &out_name)
{
  std::unique_ptr<char[]> block(new (std::nothrow) char[kBlockSize]);
  if (!block) {
    base::fail("Failed to allocate the 1 MiB copy buffer\n");
  }
  for (;;) {
    const std::int64_t n = sys::read_some(in, block.get(), kBlockSize);
    if (n < 0) {
      base::fail_file("read", filename_in);
    }
    if (n == 0) {
      return;
    }
    if (!sys::write_all(out, block.get(), static_cast<std::size_t>(n))) {
      base::fail_file("write", out_name);
    }
  }
}

void copy_file(const char *filename_in, int fout, const std::string &fout_name)
{
  const sys::Fd in(sys::open_read(filename_in));
  if (in.get() < 0) {
    base::fail_file("open", filename_in);
  }
  if (!sys::kernel_copy(in.get(), fout)) {
    block_copy(filename_in, in.get(), fout, fout_name);
  }
}

} // namespace wendrel::target_file
