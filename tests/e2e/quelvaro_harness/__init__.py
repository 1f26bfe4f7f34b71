"""The harness that drives the built quelvaro program on a private X display, one job a
module:

  common     the program's title, timeouts, the driver's errors and wait_for
  processes  running tools and helper processes, and stopping them
  tools      the test tools of the build (test_facts, style_hints, ...) and their facts
  records    the data files: their record layouts, records made and read back
  copies     the folder's copies of its data: a fresh one written, copies read and checked
  designs    the window designs, in twips, as the C++ sources hold them
  users      the unprivileged account, and running Python as it
  display    Xvfb, the session D-Bus and openbox; the X windows on that display
  input      mouse and keys through xdotool, the Spanish letters on the keyboard, and
             the program's double-click rule that every click of the driver keeps to
  atspi      the accessibility client, and the reader process it talks to
  session    Session: the above tied together around one program
  runner     what the test scripts run on (unittest, one case to a CTest test) and check

Test scripts import the session's API through quelvaro_driver (tests/e2e), which
documents it.
"""
