/*
 * Plays the part of a desktop for a test: starts a program as a child process, finds that
 * process's window on the X server, measures it, asks it to close and polls for its end. The pid
 * from StartChild is the key to both ViewableWindowOf and Ended. The window calls share one
 * display connection, so ok() must hold before them. Windows belong to another client and may
 * vanish between two calls, so a failed lookup counts as nothing found.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace brindex::testing {
namespace {

// The X server answers a vanished window with an error; a probe then just
// does not find it.
int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// Returns -1 when the window carries no usable _NET_WM_PID; no real pid compares equal to it.
long PidOf(Display* display, Window window) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 32 && count == 1) {
    // Xlib delivers format 32 items as long, even where long has 64 bits.
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

}  // namespace

XConnection::XConnection() {
  // Xlib's default handler ends the process on such an error. The handler is process-wide, so this
  // one covers other connections too.
  XSetErrorHandler(IgnoreErrors);
  display_ = XOpenDisplay(nullptr);
}

XConnection::~XConnection() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

Window XConnection::ViewableWindowOf(pid_t pid) {
  // Top-levels are children of the root, or of a window manager's frame.
  for (Window top : Children(display_, DefaultRootWindow(display_))) {
    std::vector<Window> candidates{top};
    for (Window child : Children(display_, top)) candidates.push_back(child);
    for (Window window : candidates) {
      XWindowAttributes attributes{};
      // IsViewable also needs each ancestor to be mapped, so a window mapped inside a hidden frame
      // is passed over.
      if (PidOf(display_, window) == pid && XGetWindowAttributes(display_, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        return window;
      }
    }
  }
  return 0;
}

XRect XConnection::FrameOf(Window window) {
  const Window root_window = DefaultRootWindow(display_);
  Window frame = window;
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, frame, &root, &parent, &children, &count) == 0) break;
    if (children != nullptr) XFree(children);
    if (parent == root_window || parent == 0) break;
    frame = parent;
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, frame, &attributes);
  // X gives width and height without the border: 400 wide with a border of 1 makes 402.
  return {attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
          attributes.height + 2 * attributes.border_width};
}

XRect XConnection::Screen() {
  return {0, 0, DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_))};
}

void XConnection::RequestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

bool WaitFor(const std::function<bool()>& probe, int limit_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    // Probed before the clock is read, so even a limit of 0 gives one try.
    if (probe()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment,
                 int output_fd, bool own_group) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent that died before the prctl call would trigger no signal; the changed parent pid shows
  // it.
  if (getppid() != parent) _exit(127);
  if (own_group) setpgid(0, 0);
  if (output_fd >= 0 && dup2(output_fd, STDOUT_FILENO) < 0) _exit(127);
  for (const std::string& setting : extra_environment) putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // _exit skips the exit handlers and unflushed stdio buffers copied from the parent.
  _exit(127);
}

// The successful call reaps the child, so true comes once; asking again for the same pid gives
// false.
bool Ended(pid_t child, int& status) { return waitpid(child, &status, WNOHANG) == child; }

}  // namespace brindex::testing
