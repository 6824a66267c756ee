#include "run.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A closed standard descriptor would be taken by the first file the run
// creates, and the messages would be written into the generated source.
bool open_standard_descriptors()
{
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd) {
      return false;
    }
  }
  return true;
}

} // namespace

int main(int argc, char **argv)
{
  if (!open_standard_descriptors()) {
    return -1;
  }
  // A file size limit then fails the write, which the run reports and cleans
  // up after, instead of killing the process mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  return run(argc, argv);
}
