#include "apps/http/wendrel/target_file/output_times.h"

#include "apps/http/wendrel/sys/file_status.h"

#include <chrono>
#include <thread>

namespace wendrel::target_file {

namespace {

// Longer than the coarsest clock a file system keeps (FAT's 2 s).
constexpr auto kLongestTick = std::chrono::milliseconds(2500);
constexpr auto kPoll = std::chrono::microseconds(500);

} // namespace

std::optional<sys::ClockTime> outputs_time(int fd)
{
  const std::optional<sys::ClockTime> start = sys::stamp_now(fd);
  if (!start) {
    return std::nullopt;
  }
  const auto give_up = std::chrono::steady_clock::now() + kLongestTick;
  while (std::chrono::steady_clock::now() < give_up) {
    const std::optional<sys::ClockTime> now = sys::stamp_now(fd);
    if (!now) {
      return std::nullopt;
    }
    // Later than the first reading too, so that a file written before the
    // run (a copy of the last output) is older than the new outputs.
    if (now->steps - 1 > start->steps) {
      return sys::ClockTime{now->steps - 1};
    }
    std::this_thread::sleep_for(kPoll);
  }
  return std::nullopt;
}

void date_output(const std::string &path, const std::optional<sys::ClockTime> &time)
{
  // A device or FIFO given as an output keeps its times.
  if (time && sys::is_regular_file(path)) {
    set_modified_time(path, *time);
  }
}

} // namespace wendrel::target_file
