#include "run.h"

#include <csignal>

int main(int argc, char **argv)
{
  // A file size limit then fails the write, which the run reports and cleans
  // up after, instead of killing the process mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  return run(argc, argv);
}
