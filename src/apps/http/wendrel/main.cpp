#include "run.h"

#include "sys/signals.h"
#include "sys/std_fds.h"

int main(int argc, char **argv)
{
  // A closed standard descriptor would be taken by the first file the run
  // creates, and the messages would be written into the generated source.
  if (!open_standard_descriptors()) {
    return -1;
  }
  // A file size limit then fails the write, which the run reports and cleans
  // up after, instead of killing the process mid-file.
  ignore_file_size_limit_signal();
  return run(argc, argv);
}
