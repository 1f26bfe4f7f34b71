/*
 * Starts this same executable again with `--child`, then waits for it or ends it through the one
 * process handle it keeps. A failed start leaves that handle null, on which Wait gives -1 and Kill
 * does nothing. The destructor kills before it closes the handle, so the child does not outlive
 * its object.
 */
#include "child_process.h"

#include <windows.h>

#include <vector>

namespace windows_tests {

ChildProcess::ChildProcess(const std::string& role, const std::string& argument) {
  std::vector<wchar_t> self(32768);
  if (GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())) == 0) return;
  // Roles and arguments are plain ASCII, so widening them byte by byte is exact.
  std::wstring command = L"\"" + std::wstring(self.data()) + L"\" --child " + std::wstring(role.begin(), role.end());
  if (!argument.empty()) command += L" " + std::wstring(argument.begin(), argument.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
}

ChildProcess::~ChildProcess() {
  if (process_ == nullptr) return;
  Kill();
  CloseHandle(process_);
}

int ChildProcess::Wait(unsigned timeout_ms) {
  if (process_ == nullptr || WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_, &code)) return -1;
  return static_cast<int>(code);
}

void ChildProcess::Kill() {
  if (process_ == nullptr) return;
  TerminateProcess(process_, kStopped);
  // TerminateProcess only starts the ending; this wait sees it through.
  WaitForSingleObject(process_, INFINITE);
}

}  // namespace windows_tests
