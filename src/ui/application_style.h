#pragma once
// The one style of every window and message box: Qt's Fusion, which Qt Widgets carries
// inside itself on every platform. The designs' controls are small (a button a line of
// 8-point text high), and how much of a control its text may use is the style's to say:
// Fusion leaves a line of Liberation Sans 8 pt room in each of them, where Windows' own
// style (windowsvista) keeps margins that leave a one-line button 9 pixels of its 17.
// With the same style and the same font (application_font.h) the windows measure the
// same on Windows as on Linux, whatever style a desktop would choose.

namespace ui {

inline constexpr const char* kApplicationStyle = "Fusion";

// Makes Fusion the application's style. Before any window is built.
void UseApplicationStyle();

}  // namespace ui
