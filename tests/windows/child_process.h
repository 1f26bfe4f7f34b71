#pragma once
// The Windows tests start this same test program a second time to play a second
// program on the same folder: main() hands `--child <role> [argument]` to RunChild.

#include <string>

namespace windows_tests {

// A running copy of this program in the role given, in the same working folder. A child
// that does not start, or whose end cannot be seen, fails the running test with the reason.
class ChildProcess {
 public:
  ChildProcess(const std::string& role, const std::string& argument = {});
  ~ChildProcess();  // ends the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  // Whether it was started and has not ended yet.
  bool running() const;
  // Waits for the end, however long the machine takes (CTest's timeout ends a test that
  // hangs), and gives the exit code; -1 when it did not start.
  int Wait();
  // Ends it at once, as a crash or the task manager would: no code of its own runs.
  void Kill();

 private:
  std::string name_;  // role and argument, for the failure messages
  void* process_ = nullptr;
};

// Exit codes of the roles.
enum ChildExit {
  kLocked = 0,        // try-lock, hold-lock, try-guard: the lock (the folder) was taken
  kSaleRecorded = 0,  // sale-stopped-before-call: the sale went through before the stop
  kSaleFailed = 1,
  kUnknownRole = 2,
  kRefusedAsInUse = 10,  // the lock is held by another program
  kOtherFailure = 20,
  kCouldNotRead = 30,  // refused the lock, and could not read the file either
  kStopped = 99,       // ended from outside or by its own stop
};

// The body of the child roles; gives the child's exit code.
int RunChild(const std::string& role, const std::string& argument);

}  // namespace windows_tests
