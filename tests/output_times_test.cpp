// The time the outputs are dated with: every change after it is strictly newer.
#include "support/temp_dir.h"

#include "apps/http/wendrel/target_file/output_times.h"

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/open_file.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace wendrel::sys;
using namespace wendrel::target_file;

namespace {

// Seconds come first in the pair, so comparing two results orders them by time down to the
// nanosecond. A missing file fails the test and yields zeros.
std::tuple<long long, long> modified(const std::string &path)
{
  const std::optional<FileStatus> st = file_status(path);
  EXPECT_TRUE(st.has_value()) << path;
  return st ? std::tuple<long long, long>{st->modified.sec, st->modified.nsec} : std::tuple<long long, long>{};
}

} // namespace

// The target is written last but then dated back to the time taken before "after" was written.
// "before" may share that time, hence LE; "after" must not, even within one clock tick, hence LT.
TEST(OutputTimes, ChangesBeforeAreNoNewerAndChangesAfterAreStrictlyNewer)
{
  // Rounds, as the clock's tick falls anywhere among the steps.
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    dir.write("before", "b");
    // The time is taken through this open file, created after "before" is written.
    const Fd clock(create_truncated(dir.at("fsdata.tmp").c_str()));
    ASSERT_TRUE(clock.ok());
    const std::optional<ClockTime> time = outputs_time(clock.get());
    ASSERT_TRUE(time.has_value());
    dir.write("after", "a");
    dir.write("target", "t");
    date_output(dir.at("target"), time);
    EXPECT_LE(modified(dir.at("before")), modified(dir.at("target"))) << "round " << round;
    EXPECT_LT(modified(dir.at("target")), modified(dir.at("after"))) << "round " << round;
  }
}

// Without a time, date_output must leave the modification time alone.
TEST(OutputTimes, NoTimeLeavesTheOutputAsWritten)
{
  TempDir dir;
  dir.write("target", "t");
  const auto written = modified(dir.at("target"));
  date_output(dir.at("target"), std::nullopt);
  EXPECT_EQ(modified(dir.at("target")), written);
}
