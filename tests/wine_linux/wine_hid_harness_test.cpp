// Runs a Windows program under wine while a simulated controller is plugged
// in, so that wine's HID bus (winebus, which reads Linux hidraw devices)
// shows the controller to the program. Checks the bytes the program sends:
// the read request, then the settings written back.
//
//   umockdev-wrapper wine_hid_harness_test -- <command that runs the program>
//
// The command must start a wineserver of its own (none may run for its
// prefix yet), so that wine's device drivers inherit the simulated /sys and
// /dev, and the prefix must have winebus's SDL bus off, which otherwise
// keeps the udev bus from starting.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "simulated_controller.h"
#include "support/controller_reports.h"

namespace {

std::vector<char*> command;

using brindex::testing::AnswerWith;
using brindex::testing::kLongStripSettings;
using brindex::testing::ReadRequest;
using brindex::testing::WithStandbyCount;
using brindex::testing::WriteCommandWith;

// wine starts its device drivers and lists the device before the program
// can send anything; the limits only keep a broken run from hanging.
constexpr int kFirstWriteLimitMs = 180'000;
constexpr int kWriteLimitMs = 60'000;

TEST(WineHidBus, TheWindowsProgramReadsAndWritesTheSimulatedController) {
  ASSERT_FALSE(command.empty()) << "no command given after --";
  brindex::testing::SimulatedHidBus bus;
  brindex::testing::SimulatedHidDevice& controller = bus.PlugController("Tamvero 3.1");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execvp(command[0], command.data());
    _exit(127);
  }

  EXPECT_EQ(controller.TakeWrittenBytes(65, kFirstWriteLimitMs), ReadRequest());
  // The answer that the program must show (see window_over_wine_hid_test),
  // and what it must write back: the standby count edited to 70.
  controller.InjectInputReport(AnswerWith(kLongStripSettings));
  EXPECT_EQ(controller.TakeWrittenBytes(65, kWriteLimitMs), WriteCommandWith(WithStandbyCount(kLongStripSettings, 70)));

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the Windows program failed, status " << status;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--") continue;
    command.assign(argv + i + 1, argv + argc);
    break;
  }
  command.push_back(nullptr);
  if (command.size() == 1) command.clear();
  return RUN_ALL_TESTS();
}
