/*
 * Runs the built binary as a child process and collects its output and exit status. The child sets
 * up its streams, limits and directory before exec; the parent drains the pipe, waits, and then
 * reads the error file. The remaining functions load expected texts from the source tree.
 */
#include "support/tool_run.h"

#include "support/temp_dir.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

ToolResult run_tool(const std::string &cwd, const std::vector<std::string> &args, long fsize_limit, bool one_core)
{
  int pipefd[2];
  if (pipe(pipefd) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A file, not a second pipe: read after the end, it cannot block the run.
  std::FILE *err = std::tmpfile();
  if (err == nullptr) {
    throw std::runtime_error("tmpfile failed");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(fileno(err), 2);
    close(pipefd[0]);
    close(pipefd[1]);
    if (fsize_limit > 0) {
      // Both limits are equal and survive exec. The error file is a regular file, so it falls
      // under the cap too.
      const struct rlimit lim = {static_cast<rlim_t>(fsize_limit), static_cast<rlim_t>(fsize_limit)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    cpu_set_t cores;
    if (one_core) {
      if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
        // _exit skips the exit handlers and buffered output copied from the test process.
        _exit(127);
      }
      // The first core of those allowed.
      int first = 0;
      while (!CPU_ISSET(first, &cores)) {
        ++first;
      }
      CPU_ZERO(&cores);
      CPU_SET(first, &cores);
      if (sched_setaffinity(0, sizeof cores, &cores) != 0) {
        _exit(127);
      }
    }
    if (chdir(cwd.c_str()) != 0) {
      _exit(127);
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(WENDREL_BINARY));
    for (const std::string &a : args) {
      argv.push_back(const_cast<char *>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(WENDREL_BINARY, argv.data());
    _exit(127);
  }
  // While the parent holds this end open, the loop below would never see the end of the output.
  close(pipefd[1]);
  ToolResult result;
  char buf[65536];
  ssize_t n;
  // Drained before waiting: a child blocked on a full pipe would never exit.
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) {
    result.out.append(buf, static_cast<std::size_t>(n));
  }
  close(pipefd[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A run killed by signal 9 gives 137, as in a shell.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  // The child shares this file's offset, which its writes have moved to the end.
  std::rewind(err);
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, err)) > 0) {
    result.err.append(buf, got);
  }
  std::fclose(err);
  // Shown as before, so that a sanitizer's report stays in the test's log.
  std::fputs(result.err.c_str(), stderr);
  return result;
}

std::string expected_text(const std::string &name)
{
  return read_file(std::string(WENDREL_SOURCE_DIR) + "/tests/expected/" + name + ".txt");
}

std::string banner()
{
  return expected_text("banner");
}

std::string usage()
{
  return expected_text("usage");
}
