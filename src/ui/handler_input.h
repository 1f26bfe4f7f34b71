#pragma once
// What the user types and clicks while a window's handler runs. The window cannot answer
// then (it waits on the server, or on the disk), and the window system keeps the input
// meanwhile; delivered once the handler returns, it would land in whatever box then
// has the focus, long after the user gave up on it. So the key presses and mouse presses
// that come while a handler runs are dropped (with the releases that belong to them),
// and input that comes after it returned is delivered as always, even when it reaches
// the program before the input of the handler's time has been read.
//
// On X11 (the xcb platform) the program marks the beginning and the end of each such
// time in the stream of events that the X server sends it, with a message to a window
// of its own, and drops the presses that come between the two marks: the X server
// sends every event in the order it happened, so the marks sort the input exactly,
// however late the program reads it. On other platforms nothing is dropped.

#include <functional>

namespace ui {

// Runs a handler of a window (a click, a list's or a combo's pick, a window's load).
void RunHandler(const std::function<void()>& handler);

// Within a handler, for as long as it lives: the user's input is taken again, by a loop
// of its own that answers it (a message box's).
class InputAnswered {
 public:
  InputAnswered();
  ~InputAnswered();
  InputAnswered(const InputAnswered&) = delete;
  InputAnswered& operator=(const InputAnswered&) = delete;

 private:
  bool was_dropping_;
};

}  // namespace ui
