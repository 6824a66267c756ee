// The lock on fsdata.tmp that makes two runs in one directory take turns.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Starts the tool in dir with its standard output in out_path; returns its pid.
pid_t start_tool(const std::string &dir, const std::string &out_path)
{
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execl(WENDREL_BINARY, WENDREL_BINARY, static_cast<char *>(nullptr));
    _exit(127);
  }
  return pid;
}

bool wait_for_text(const std::string &path, const std::string &text)
{
  for (int i = 0; i < 400; ++i) {
    if (file_exists(path) && read_file(path).find(text) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The run holding the lock renames fsdata.tmp onto its target: the waiting
// run must not go on with the renamed file, which is someone's target now,
// but start over with a fsdata.tmp of its own.
TEST(IntermediateFiles, AWaitingRunStartsOverWhenTheLockedFileIsRenamedAway)
{
  TempDir ref;
  ref.write("fs/page.txt", "page");
  ASSERT_EQ(run_tool(ref.path(), {}).status, 0);
  TempDir d;
  d.write("fs/page.txt", "page");
  // Not inherited: the run must not hold the lock it waits for.
  const int held = ::open(d.at("fsdata.tmp").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  const pid_t pid = start_tool(d.path(), d.at("out.txt"));
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(wait_for_text(d.at("out.txt"), "Waiting for another wendrel run in this directory to finish...\n"));
  ASSERT_EQ(write(held, "first", 5), 5);
  ASSERT_EQ(rename(d.at("fsdata.tmp").c_str(), d.at("first.c").c_str()), 0);
  close(held);

  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
  EXPECT_EQ(read_file(d.at("first.c")), "first") << "the waiting run wrote into the renamed file";
  EXPECT_EQ(read_file(d.at("fsdata.c")), read_file(ref.at("fsdata.c")));
  EXPECT_FALSE(file_exists(d.at("fsdata.tmp")) || file_exists(d.at("fshdr.tmp")));
}

// Files an interrupted run left, longer than what this run writes.
TEST(IntermediateFiles, LeftoversAreEmptiedBeforeTheRunWrites)
{
  TempDir ref;
  ref.write("fs/page.txt", "page");
  ASSERT_EQ(run_tool(ref.path(), {}).status, 0);
  TempDir d;
  d.write("fs/page.txt", "page");
  d.write("fsdata.tmp", std::string(100000, 'd'));
  d.write("fshdr.tmp", std::string(100000, 'h'));
  ASSERT_EQ(run_tool(d.path(), {}).status, 0);
  EXPECT_EQ(read_file(d.at("fsdata.c")), read_file(ref.at("fsdata.c")));
}

} // namespace
