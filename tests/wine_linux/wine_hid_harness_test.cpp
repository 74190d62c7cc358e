// Runs a Windows program under wine while a simulated controller is plugged
// in, so that wine's HID bus (winebus, which reads Linux hidraw devices)
// shows the controller to the program. Checks the bytes the program sends:
// the read request, then the settings written back.
//
//   umockdev-wrapper wine_hid_harness_test [--gtest_filter=...] -- <command that runs the program>
//
// Each case runs the command with --gtest_filter naming the case of the same
// name on the Windows side (tests/app_windows). That side announces the
// states the harness waits for by creating files in the folder named by
// BRINDEX_WINE_STEPS, as a Windows path.
//
// The command must start a wineserver of its own (none may run for its
// prefix yet), so that wine's device drivers inherit the simulated /sys and
// /dev: run one case per harness run. The prefix must have winebus's SDL
// bus off, which otherwise keeps the udev bus from starting.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulated_controller.h"
#include "support/controller_reports.h"

namespace {

std::vector<std::string> command;

using brindex::testing::AnswerWith;
using brindex::testing::Bytes;
using brindex::testing::kExampleSettings;
using brindex::testing::kLongStripSettings;
using brindex::testing::ReadRequest;
using brindex::testing::SimulatedHidDevice;
using brindex::testing::WithStandbyCount;
using brindex::testing::WriteCommandWith;

// wine starts its device drivers, and lists a device plugged or reports one
// unplugged, in its own time; the limits only keep a broken run from
// hanging. Each wait ends early once the program has ended.
constexpr int kStartLimitMs = 180'000;
constexpr int kFirstWriteLimitMs = 180'000;
constexpr int kWriteLimitMs = 60'000;
constexpr int kSliceMs = 100;

class WindowOverWineHid : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(command.empty()) << "no command given after --";
    // A second case would meet the first one's wineserver, which knows
    // nothing of its testbed.
    static int cases_run = 0;
    ASSERT_EQ(++cases_run, 1) << "one case per run: give --gtest_filter";
    char folder[] = "/tmp/brindex-wine-steps-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    steps_ = folder;
    // wine's device host, a session leader, would otherwise take a node as
    // its terminal and die of the hang-up at unplug.
    bus_.HoldTerminals();
  }

  void TearDown() override {
    if (program_ > 0 && !status_) {
      // Only after a failure here: the program would wait out its own limits.
      kill(program_, SIGKILL);
      waitpid(program_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(steps_, ignored);
  }

  // Starts the command, asking the Windows program for this case alone.
  void StartProgram() {
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> arguments = command;
    arguments.push_back(std::string("--gtest_filter=") + info.test_suite_name() + "." + info.name());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // wine hands the program the environment, as Windows paths go: Z: is /.
    const std::string steps_for_windows = "Z:" + steps_;
    setenv("BRINDEX_WINE_STEPS", steps_for_windows.c_str(), 1);

    program_ = fork();
    ASSERT_GE(program_, 0);
    if (program_ == 0) {
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }

  bool ProgramRuns() {
    if (status_) return false;
    int status = 0;
    if (waitpid(program_, &status, WNOHANG) == program_) status_ = status;
    return !status_;
  }

  // Waits until the program announces `step`; false when it ended first.
  bool WaitForStep(const std::string& step, int limit_ms) {
    const std::filesystem::path announced = std::filesystem::path(steps_) / step;
    for (int waited = 0; waited <= limit_ms; waited += kSliceMs) {
      if (std::filesystem::exists(announced)) return true;
      if (!ProgramRuns()) return std::filesystem::exists(announced);
      poll(nullptr, 0, kSliceMs);
    }
    return false;
  }

  // The next report the program writes to `controller`, whole, or what came
  // of it by the time the program ended or the limit passed.
  Bytes TakeReport(SimulatedHidDevice& controller, int limit_ms) {
    constexpr std::size_t kReportLength = 65;
    Bytes report;
    for (int waited = 0; report.size() < kReportLength && waited <= limit_ms; waited += kSliceMs) {
      const Bytes bytes = controller.TakeWrittenBytes(kReportLength - report.size(), kSliceMs);
      report.insert(report.end(), bytes.begin(), bytes.end());
      if (bytes.empty() && !ProgramRuns()) break;
    }
    return report;
  }

  // The program reads `controller`, which answers with `settings`, and
  // writes them back with the standby count edited to `standby`.
  void ExpectReadAndWrite(SimulatedHidDevice& controller, const Bytes& settings, std::uint16_t standby,
                          int read_limit_ms) {
    ASSERT_EQ(TakeReport(controller, read_limit_ms), ReadRequest());
    controller.InjectInputReport(AnswerWith(settings));
    EXPECT_EQ(TakeReport(controller, kWriteLimitMs), WriteCommandWith(WithStandbyCount(settings, standby)));
  }

  void ExpectProgramPassed() {
    if (!status_) {
      int status = 0;
      ASSERT_EQ(waitpid(program_, &status, 0), program_);
      status_ = status;
    }
    EXPECT_TRUE(WIFEXITED(*status_) && WEXITSTATUS(*status_) == 0) << "the Windows program failed, status "
                                                                   << *status_;
  }

  brindex::testing::SimulatedHidBus bus_;  // before the program: wine inherits its testbed
  std::string steps_;
  pid_t program_ = -1;
  std::optional<int> status_;
};

TEST_F(WindowOverWineHid, ControllerPluggedBeforeStart) {
  SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(ExpectReadAndWrite(controller, kLongStripSettings, 70, kFirstWriteLimitMs));
  ExpectProgramPassed();
}

// The window is up before the controller comes; it goes and comes back.
// Each plug is a new device to wine (a new hid device name and serial).
TEST_F(WindowOverWineHid, ControllerPluggedRemovedAndPluggedAgain) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForStep("window-shown", kStartLimitMs)) << "the window did not come up without a controller";

  SimulatedHidDevice& first = bus_.PlugController("Tamvero 3.1");
  ASSERT_NO_FATAL_FAILURE(ExpectReadAndWrite(first, kLongStripSettings, 70, kFirstWriteLimitMs));

  bus_.Unplug(first);
  ASSERT_TRUE(WaitForStep("controller-gone", kStartLimitMs)) << "the window did not let the controller go";

  SimulatedHidDevice& second = bus_.PlugController("Tamvero 3.1");
  ASSERT_NO_FATAL_FAILURE(ExpectReadAndWrite(second, kExampleSettings, 25, kFirstWriteLimitMs));
  ExpectProgramPassed();
}

// brindexctl over wine's HID bus: the command after -- runs brindexctl.exe,
// to which the case adds its own arguments.
class CtlOverWineHid : public ::testing::Test {
 protected:
  struct Finished {
    int status = -1;  // as waitpid gives it; -1 when the limit passed first
    std::string out;
  };

  void SetUp() override {
    ASSERT_FALSE(command.empty()) << "no command given after --";
    static int cases_run = 0;
    ASSERT_EQ(++cases_run, 1) << "one case per run: give --gtest_filter";
    bus_.HoldTerminals();
  }

  // Runs the command with `arguments` added until it ends; its standard
  // output (its standard error goes to the log).
  static Finished Run(const std::vector<std::string>& arguments, int limit_ms) {
    std::vector<std::string> all = command;
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    Finished finished;
    pollfd readable{out[0], POLLIN, 0};
    char buffer[4096];
    int waited = 0;
    for (; waited <= limit_ms;) {
      if (poll(&readable, 1, kSliceMs) == 0) {
        waited += kSliceMs;
        continue;
      }
      const ssize_t count = read(out[0], buffer, sizeof buffer);
      if (count <= 0) break;
      finished.out.append(buffer, static_cast<std::size_t>(count));
    }
    close(out[0]);
    // wine closes the output a little before its process ends.
    int status = 0;
    for (; waited <= limit_ms; waited += kSliceMs) {
      if (waitpid(child, &status, WNOHANG) == child) {
        finished.status = status;
        return finished;
      }
      poll(nullptr, 0, kSliceMs);
    }
    // Only after the limit passed: wine's processes outlive it otherwise.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return finished;
  }

  static bool Succeeded(const Finished& finished) {
    return finished.status != -1 && WIFEXITED(finished.status) && WEXITSTATUS(finished.status) == 0;
  }

  brindex::testing::SimulatedHidBus bus_;
};

// Nothing between the controller and the console may take the product
// string through an 8-bit code page: wine's HID bus, hidapi's wide strings,
// the conversion to UTF-8, and the JSON writer.
TEST_F(CtlOverWineHid, ListsAProductWithCyrillicLettersIntact) {
  // Whether wine names the device by its USB product or its HID name, which
  // adds a word before it, the product ends the name.
  const std::string cyrillic = "Лестница";
  bus_.PlugController("Tamvero 3 " + cyrillic);
  // wine's HID bus lists a device plugged in its own time.
  Finished json;
  for (int waited = 0; waited <= kStartLimitMs; waited += 1000) {
    json = Run({"list", "--json"}, kStartLimitMs);
    if (!Succeeded(json) || json.out.find("Tamvero 3") != std::string::npos) break;
    poll(nullptr, 0, 1000);
  }
  ASSERT_TRUE(Succeeded(json)) << "list --json: status " << json.status << ", output:\n" << json.out;
  EXPECT_NE(json.out.find("Tamvero 3 " + cyrillic + "\""), std::string::npos) << json.out;

  const Finished text = Run({"list"}, kStartLimitMs);
  ASSERT_TRUE(Succeeded(text)) << "list: status " << text.status << ", output:\n" << text.out;
  EXPECT_NE(text.out.find("Tamvero 3 " + cyrillic + "\tphoto sensor: "), std::string::npos) << text.out;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--") continue;
    command.assign(argv + i + 1, argv + argc);
    break;
  }
  const int result = RUN_ALL_TESTS();
  // A filter that matches nothing must not pass (see SetUp for two cases).
  if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1) {
    std::fprintf(stderr, "wine_hid_harness_test: give --gtest_filter naming exactly one case\n");
    return 2;
  }
  return result;
}
