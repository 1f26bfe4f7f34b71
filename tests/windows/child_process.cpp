/*
 * Runs a test's helper role in a second process by starting the current executable again with
 * --child, the role and an optional argument. The constructor reports a failed start as a test
 * failure and leaves process_ null, which the other methods check before using the handle. The
 * object owns that handle: its destructor ends the child, then closes it.
 */
#include "child_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace windows_tests {

ChildProcess::ChildProcess(const std::string& role, const std::string& argument)
    : name_(argument.empty() ? role : role + " " + argument) {
  std::vector<wchar_t> self(32768);
  if (GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())) == 0) {
    ADD_FAILURE() << "The child \"" << name_ << "\" did not start: GetModuleFileNameW failed with error "
                  << GetLastError();
    return;
  }
  // Roles and arguments are plain ASCII, so widening them byte by byte is exact.
  std::wstring command = L"\"" + std::wstring(self.data()) + L"\" --child " + std::wstring(name_.begin(), name_.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    // Wine says ERROR_INTERNAL_ERROR (1359) when the new process ended while it started.
    ADD_FAILURE() << "The child \"" << name_ << "\" did not start: CreateProcessW failed with error " << GetLastError();
    return;
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
}

ChildProcess::~ChildProcess() {
  if (process_ == nullptr) return;
  Kill();
  CloseHandle(process_);
}

// A zero timeout only polls: WAIT_TIMEOUT means that the child has not ended yet.
bool ChildProcess::running() const { return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

int ChildProcess::Wait() {
  if (process_ == nullptr) return -1;  // the start has said why already
  DWORD code = 0;
  if (WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_, &code)) {
    ADD_FAILURE() << "The end of the child \"" << name_ << "\" could not be seen: error " << GetLastError();
    return -1;
  }
  return static_cast<int>(code);
}

void ChildProcess::Kill() {
  if (process_ == nullptr) return;
  TerminateProcess(process_, kStopped);
  // TerminateProcess returns before the child is gone; after this wait running() is false.
  WaitForSingleObject(process_, INFINITE);
}

}  // namespace windows_tests
