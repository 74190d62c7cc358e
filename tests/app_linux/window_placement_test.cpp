// The real program on screens of several sizes, each a virtual X display of
// its own, without a window manager (the frame is then the window itself)
// and with one that frames the window after it is mapped (openbox): the
// whole frame lies on the screen, and where the design's place leaves it
// whole, it is there. The window gets the size it asks for, which at a
// fractional scale is a whole number of the resize steps that the toolkit
// gives the window manager.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "x_windows.h"
// After GoogleTest, whose names its macros would clash with.
#include <X11/Xutil.h>

namespace brindex::testing {
namespace {

struct ScreenCase {
  int width;
  int height;
  int font_dpi;
  // What else must hold beyond the whole frame lying on the screen.
  std::optional<int> left;   // the frame's left edge
  std::optional<int> top;    // its top edge
  bool full_height = false;  // as tall as the screen: the window scrolls
  bool window_manager = false;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << " at " << c.font_dpi << " dpi" << (c.window_manager ? " framed" : "");
}

class WindowPlacementTest : public ::testing::TestWithParam<ScreenCase> {};

// Starts the program on a display of its own, after the window manager has
// taken the display when there is one; reads the program's pid, the display
// and its authority from the shell that then becomes the program. A display
// or window manager that does not come up (a virtual server that lost the
// race for a display number to another test's, a window manager that died
// at start on a loaded machine) is set up anew, up to three times: the
// program has not started then, so nothing of it is judged twice.
struct ProgramOnScreen {
  explicit ProgramOnScreen(const ScreenCase& screen) {
    // The window manager keeps its cache under the test's folder.
    char folder[] = "/tmp/window_placement_test.XXXXXX";
    if (mkdtemp(folder) != nullptr) cache = folder;
    for (int attempt = 0; attempt < 3 && program <= 0; ++attempt) {
      if (attempt > 0) std::fprintf(stderr, "display or window manager not up; setting it up again\n");
      Start(screen);
      if (program <= 0) EndRunner();
    }
  }
  ~ProgramOnScreen() {
    if (program > 0) kill(program, SIGTERM);
    EndRunner();
    std::error_code ignored;
    if (!cache.empty()) std::filesystem::remove_all(cache, ignored);
  }

  void Start(const ScreenCase& screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
    // Gives up after 20 s, so that a window manager that never comes up
    // ends this attempt instead of the test.
    const std::string window_manager =
        "openbox --sm-disable >/dev/null 2>&1 & waited=0; "
        "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do "
        "waited=$((waited + 1)); [ $waited -lt 400 ] || exit 1; sleep 0.05; done; ";
    const std::string script =
        (screen.window_manager ? window_manager : "") + "echo \"$$ $DISPLAY $XAUTHORITY\"; exec \"$0\"";
    runner = StartChild({"xvfb-run", "-a", "-s", "-screen 0 " + size, "sh", "-c", script, BRINDEX_PROGRAM},
                        {"QT_QPA_PLATFORM=xcb", "QT_FONT_DPI=" + std::to_string(screen.font_dpi),
                         "XDG_CACHE_HOME=" + cache},
                        fds[1], true);
    close(fds[1]);
    // The first line comes once the display is up; a server that never
    // comes up must not hold the test for good.
    pollfd ready{fds[0], POLLIN, 0};
    FILE* output = poll(&ready, 1, 60000) == 1 ? fdopen(fds[0], "r") : nullptr;
    char line[4096] = {};
    if (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
      std::istringstream words(line);
      std::string display, authority;
      words >> program >> display >> authority;
      setenv("DISPLAY", display.c_str(), 1);
      setenv("XAUTHORITY", authority.c_str(), 1);
    }
    if (output != nullptr) {
      std::fclose(output);
    } else {
      close(fds[0]);
    }
  }

  // xvfb-run stops its server once the program has gone; without a
  // program, the whole group goes.
  void EndRunner() {
    if (runner <= 0) return;
    if (program <= 0) kill(-runner, SIGKILL);
    int status = 0;
    if (!WaitFor([&] { return Ended(runner, status); })) {
      kill(-runner, SIGKILL);
      waitpid(runner, &status, 0);
    }
    runner = -1;
  }

  std::string cache;
  pid_t runner = -1;
  pid_t program = -1;
};

TEST_P(WindowPlacementTest, TheWholeFrameLiesOnTheScreen) {
  const ScreenCase& c = GetParam();
  ProgramOnScreen started(c);
  ASSERT_GT(started.program, 0) << "no virtual display";
  XConnection x;
  ASSERT_TRUE(x.ok());
  Window window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = x.ViewableWindowOf(started.program)) != 0; })) << "no window shown";

  const XRect screen = x.Screen();
  ASSERT_EQ(screen.width, c.width);
  const auto on_screen = [&](const XRect& frame) {
    return frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screen.width &&
           frame.y + frame.height <= screen.height;
  };
  // A window manager frames the window after it is mapped; the program
  // then fits the frame, asking for a new size, which the window manager
  // gives a moment later. What is judged is the window once it has settled.
  XSizeHints hints{};
  XWindowAttributes client{};
  const auto read_size = [&] {
    long supplied = 0;
    return XGetWMNormalHints(x.get(), window, &hints, &supplied) != 0 &&
           XGetWindowAttributes(x.get(), window, &client) != 0;
  };
  WaitFor([&] {
    return on_screen(x.FrameOf(window)) && read_size() && client.width == hints.width &&
           client.height == hints.height;
  });
  const XRect frame = x.FrameOf(window);
  ASSERT_TRUE(read_size());
  if (hints.flags & PResizeInc) {
    EXPECT_EQ(client.width % hints.width_inc, 0);
    EXPECT_EQ(client.height % hints.height_inc, 0);
  }
  EXPECT_EQ(client.width, hints.width);
  EXPECT_EQ(client.height, hints.height);
  std::printf("%dx%d at %d dpi: frame %dx%d at (%d, %d)\n", c.width, c.height, c.font_dpi, frame.width,
              frame.height, frame.x, frame.y);
  EXPECT_GE(frame.x, 0);
  EXPECT_GE(frame.y, 0);
  EXPECT_LE(frame.x + frame.width, screen.width);
  EXPECT_LE(frame.y + frame.height, screen.height);
  if (c.left) {
    EXPECT_EQ(frame.x, *c.left);
  }
  if (c.top) {
    EXPECT_EQ(frame.y, *c.top);
  }
  if (c.full_height) {
    EXPECT_EQ(frame.height, screen.height);
  }
}

// The window is wider than designed where the desktop's font is, so at
// 1280 x 1024 it only fits when moved a little to the left.
INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacementTest,
                         ::testing::Values(ScreenCase{800, 600, 96, {}, {}, true},
                                           ScreenCase{1024, 768, 96, {}, {}, false},
                                           ScreenCase{1366, 768, 96, {}, {}, false},
                                           ScreenCase{1920, 1080, 144, {}, {}, false},
                                           ScreenCase{1280, 1024, 96, {}, 132, false},
                                           ScreenCase{1920, 1080, 96, 813, 132, false},
                                           ScreenCase{2560, 1440, 96, 813, 132, false},
                                           ScreenCase{800, 600, 96, {}, {}, true, true},
                                           ScreenCase{1366, 768, 96, {}, {}, false, true},
                                           ScreenCase{1920, 1080, 144, {}, {}, false, true},
                                           ScreenCase{2560, 1440, 144, {}, {}, false, true},
                                           ScreenCase{1920, 1080, 192, {}, {}, false, true},
                                           ScreenCase{1920, 1080, 96, 813, 132, false, true}));

}  // namespace
}  // namespace brindex::testing
