/*
 * Forks the benchmark, runs the work in the copy and brings back its note through a pipe, its
 * success through the exit status and its peak memory through wait4.
 */
#include "support/child_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace bench_support {

ChildRun RunInChild(const std::function<bool(std::string* note)>& work) {
  ChildRun run;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    close(pipe_fds[0]);
    std::string note;
    const bool ok = work(&note);
    for (size_t done = 0; done < note.size();) {
      const ssize_t n = write(pipe_fds[1], note.data() + done, note.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // No destructor of the benchmark's own objects runs in the copy.
    _exit(ok ? 0 : 1);
  }
  // read reports the end only once no writing end is open, so the parent closes its own. The note
  // is read to its end before wait4, because a child with more to say than the pipe holds would
  // block in write and not end.
  close(pipe_fds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) run.note.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  struct rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_rss_kib = static_cast<double>(usage.ru_maxrss);  // KiB on Linux
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace bench_support
