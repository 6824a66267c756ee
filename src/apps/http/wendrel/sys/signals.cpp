/*
 * Ignores SIGXFSZ, so that a write past the limit fails with EFBIG.
 */
#include "sys/signals.h"

#include <csignal>

void ignore_file_size_limit_signal()
{
  std::signal(SIGXFSZ, SIG_IGN);
}
