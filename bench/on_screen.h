#pragma once
// The end of a start-up measured as a process of its own: once the shown
// window is on the screen.

class QWidget;

namespace bench {

// Runs the event loop until the window system has exposed `window`, whose
// first paint Qt does and flushes to the screen while it handles that
// expose; then waits for the window system to take every request sent so
// far (a round trip to the X server under xcb), and ends the process
// without tearing anything down.
[[noreturn]] void endOnceOnScreen(QWidget &window);

} // namespace bench
