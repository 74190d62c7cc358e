// The real program, bound to a simulated controller, loses its window from
// outside: another X client destroys it (as `xdotool windowclose` does), or
// asks it to close as a window manager does for the close box. Either way
// the program ends, with the status of a close, having sent nothing.
//
// Run on an X display (xvfb-run) under umockdev-wrapper.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "simulated_controller.h"
#include "x_windows.h"

namespace brindex::testing {
namespace {

enum class Loss { kDestroyedByAnotherClient, kClosedAsByTheWindowManager };

void PrintTo(Loss loss, std::ostream* out) {
  *out << (loss == Loss::kDestroyedByAnotherClient ? "destroyed by another client" : "closed as by the window manager");
}

// Whether `pid` holds the file `target` open.
bool HoldsOpen(pid_t pid, const std::filesystem::path& target) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == target) return true;
  }
  return false;
}

class WindowLossTest : public ::testing::TestWithParam<Loss> {
 protected:
  ~WindowLossTest() override {
    // A program that outlived its test goes before the bus does.
    int status = 0;
    if (program_ > 0 && !Ended(program_, status)) {
      kill(program_, SIGKILL);
      waitpid(program_, &status, 0);
    }
  }

  SimulatedHidBus bus_;  // before the program: its udev monitor must see the testbed
  pid_t program_ = -1;
};

TEST_P(WindowLossTest, EndsTheProgramAsACloseDoes) {
  SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  // The node is a link to a pty that the program opens when it binds.
  const std::filesystem::path node = std::filesystem::canonical(bus_.root_dir() + controller.devnode());
  program_ = StartChild({BRINDEX_PROGRAM}, {"QT_QPA_PLATFORM=xcb"});
  ASSERT_GT(program_, 0);
  XConnection x;
  ASSERT_TRUE(x.ok()) << "no X display";
  Window window = 0;
  ASSERT_TRUE(WaitFor([&] { return (window = x.ViewableWindowOf(program_)) != 0; })) << "no window shown";
  ASSERT_TRUE(WaitFor([&] { return HoldsOpen(program_, node); })) << "the controller was not bound";

  const auto start = std::chrono::steady_clock::now();
  if (GetParam() == Loss::kDestroyedByAnotherClient) {
    const pid_t xdotool = StartChild({"xdotool", "windowclose", std::to_string(window)});
    int xdotool_status = 0;
    ASSERT_EQ(waitpid(xdotool, &xdotool_status, 0), xdotool);
    ASSERT_TRUE(WIFEXITED(xdotool_status) && WEXITSTATUS(xdotool_status) == 0);
  } else {
    x.RequestClose(window);
  }
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return Ended(program_, status); })) << "the program runs on without its window";
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  program_ = -1;
  std::printf("ended %lld ms after the window was lost\n", static_cast<long long>(ms.count()));

  // Returned from main, as after a close: the window and the HID layer were
  // taken down, every reading thread with them.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(controller.HasUnreadWrites());
}

INSTANTIATE_TEST_SUITE_P(Losses, WindowLossTest,
                         ::testing::Values(Loss::kDestroyedByAnotherClient, Loss::kClosedAsByTheWindowManager));

}  // namespace
}  // namespace brindex::testing
