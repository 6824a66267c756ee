/*
 * Points stdout at /dev/null and gives each FuzzTempFile object its own file, which exists from
 * construction to destruction.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

void fuzz_quiet_stdout()
{
  FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
}

FuzzTempFile::FuzzTempFile(const char *tag)
{
  const char *dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/wendrel-fuzz-" + tag + "-XXXXXX";
  // mkstemp fills in the X characters in place, so pattern then holds the real name; write reopens
  // it by path.
  const int fd = mkstemp(pattern.data());
  FUZZ_CHECK(fd >= 0);
  ::close(fd);
  path_ = pattern;
}

FuzzTempFile::~FuzzTempFile()
{
  ::unlink(path_.c_str());
}

void FuzzTempFile::write(const std::string &bytes) const
{
  std::FILE *f = std::fopen(path_.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  FUZZ_CHECK(std::fclose(f) == 0);
}
