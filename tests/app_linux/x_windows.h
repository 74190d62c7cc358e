#pragma once
// A look at the real program from another X client, as a user's desktop
// sees it: its top-level window, the frame around it and the screen.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace brindex::testing {

struct XRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// An open connection to the display named by DISPLAY (and XAUTHORITY).
class XConnection {
 public:
  XConnection();
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* get() const { return display_; }
  bool ok() const { return display_ != nullptr; }

  // The viewable top-level window of process `pid` (by _NET_WM_PID), or 0.
  Window ViewableWindowOf(pid_t pid);
  // The window as placed on the screen: the child of the root that holds
  // it, which is the window manager's frame where there is one, with its
  // border.
  XRect FrameOf(Window window);
  XRect Screen();
  // Asks the window to close as a window manager does for its close box.
  void RequestClose(Window window);

 private:
  Display* display_ = nullptr;
};

// Calls `probe` every 20 ms until it holds or `limit_ms` has passed; the
// limit only keeps a broken test from hanging.
bool WaitFor(const std::function<bool()>& probe, int limit_ms = 60000);

// Starts `argv[0]` (looked up on PATH) with this process's environment plus
// `extra_environment` ("NAME=value"), its standard output on `output_fd`
// when given, in a process group of its own when `own_group`. The child is
// killed if this process dies.
pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment = {},
                 int output_fd = -1, bool own_group = false);

// Whether the child has ended, and how: its wait status.
bool Ended(pid_t child, int& status);

}  // namespace brindex::testing
