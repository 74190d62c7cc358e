// The real brindexctl's `write` reading its document from a file, a FIFO and
// its standard input, with a controller simulated under umockdev: a document
// of exactly the largest size is written; one byte more, or an endless
// source, ends with 65 having written nothing, read no more than one byte
// past the bound and kept its memory small.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "answering_controller.h"
#include "simulated_controller.h"
#include "support/document_file.h"
#include "support/event_loop.h"

extern char** environ;

namespace brindex::testing {
namespace {

using ::testing::HasSubstr;

constexpr std::size_t kLargest = std::size_t{1} << 20;
// What a refused endless input may cost beyond a small document's run: the
// bound itself held a few times over while it grows, and allocator slack.
constexpr long kAllowedGrowthKib = 16 * 1024;

std::string Padded(std::size_t size) {
  std::string document = kExampleDocument;
  document.insert(1, size - document.size(), ' ');
  return document;
}

struct Outcome {
  int exit_code = -1;
  std::string err;
  long peak_rss_kib = 0;
  bool outgrew = false;  // stopped by the test for taking more than `rss_limit_kib`
};

long ResidentKib(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Starts brindexctl with `stdin_fd` as its standard input (the test opens
// every descriptor close-on-exec: a child that inherited a pipe's write end
// would wait for the pipe's end for ever) and waits for its
// end; one that grows past `rss_limit_kib` is killed rather than left to
// take the machine's memory.
Outcome RunCtl(const std::vector<std::string>& arguments, int stdin_fd, const QTemporaryDir& dir,
               long rss_limit_kib = 0) {
  const std::string err_path = dir.filePath(QStringLiteral("err.txt")).toStdString();
  std::vector<std::string> argv_text{BRINDEXCTL_PATH};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argv_text) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  Outcome outcome;
  if (spawned != 0) {
    outcome.err = "could not start brindexctl";
    return outcome;
  }
  int status = 0;
  rusage usage{};
  // The limit only ends a run that hangs.
  const bool ended = RunEventsUntil(
      [&] {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) return true;
        if (rss_limit_kib > 0 && ResidentKib(pid) > rss_limit_kib) {
          outcome.outgrew = true;
          return true;
        }
        return false;
      },
      60000);
  if (!ended || outcome.outgrew) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
  }
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peak_rss_kib = usage.ru_maxrss;
  std::ifstream err_file(err_path);
  std::ostringstream err_text;
  err_text << err_file.rdbuf();
  outcome.err = err_text.str();
  return outcome;
}

// Writes `text` into `fd` and closes it, or, with an empty `text`, writes
// "y\n" until the reader goes away, as `yes` does.
class Feeder {
 public:
  Feeder(int fd, std::string text)
      : thread_([fd, text = std::move(text)] {
          const std::string endless(64 * 1024, 'y');
          std::size_t written = 0;
          for (;;) {
            const std::string& source = text.empty() ? endless : text;
            const std::size_t offset = text.empty() ? 0 : written;
            if (!text.empty() && written == text.size()) break;
            const ssize_t n = write(fd, source.data() + offset, source.size() - offset);
            if (n <= 0) break;  // EPIPE: the reader has gone
            written += static_cast<std::size_t>(n);
          }
          close(fd);
        }) {}
  ~Feeder() { thread_.join(); }

 private:
  std::thread thread_;
};

class CtlBoundedInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    device_ = &bus_.PlugController("Tamvero 3.1");
    controller_ = std::make_unique<AnsweringController>(*device_, kOther);
    // The peak of a run that refuses a small document: what the program
    // costs before any input is held.
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    baseline_kib_ = RunCtl({"write", "-"}, null_fd, dir_).peak_rss_kib;
    close(null_fd);
    ASSERT_GT(baseline_kib_, 0);
  }

  std::string File(const std::string& name, const std::string& text) { return WriteDocumentFile(dir_, text, name); }

  // Runs `write FILE` with /dev/null as standard input.
  Outcome WritePath(const std::string& path, long rss_limit_kib = 0) {
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    Outcome outcome = RunCtl({"write", path}, null_fd, dir_, rss_limit_kib);
    close(null_fd);
    return outcome;
  }

  // Runs `write -` reading from a pipe that a thread fills with `text`, or
  // endlessly when it is empty.
  Outcome WritePipe(const std::string& text, long rss_limit_kib = 0) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Outcome outcome;
    {
      Feeder feeder(ends[1], text);
      outcome = RunCtl({"write", "-"}, ends[0], dir_, rss_limit_kib);
      close(ends[0]);  // the feeder of an endless stream stops here
    }
    return outcome;
  }

  void ExpectRefused(const Outcome& outcome, const std::string& source) {
    EXPECT_FALSE(outcome.outgrew) << source << " grew past " << kAllowedGrowthKib << " KiB over the program's own";
    EXPECT_EQ(outcome.exit_code, 65) << source;
    EXPECT_EQ(outcome.err, "brindexctl: " + source +
                               ": longer than 1 MiB (1048576 bytes), the most a settings document may be\n"
                               "brindexctl: nothing was written\n");
    EXPECT_LE(outcome.peak_rss_kib, baseline_kib_ + kAllowedGrowthKib) << source;
    EXPECT_TRUE(controller_->Writes().empty()) << source;
  }

  void ExpectWritten(const Outcome& outcome, const std::string& source) {
    ASSERT_EQ(outcome.exit_code, 0) << source << ": " << outcome.err;
    EXPECT_EQ(controller_->Settings(), kExampleSettings) << source;
  }

  long GrowthLimit() const { return baseline_kib_ + kAllowedGrowthKib; }

  // 1201 LEDs ...: anything but the example, so that a write shows.
  const Bytes kOther{0xB1, 0x04, 0x03, 0x00, 0xB0, 0xA0, 0xC0, 0x00, 0x00, 0x00,
                     0xD9, 0x01, 0x4B, 0x00, 2,    0x01, 0x00, 0x00, 0x00};
  QTemporaryDir dir_;
  SimulatedHidBus bus_;
  SimulatedHidDevice* device_ = nullptr;
  std::unique_ptr<AnsweringController> controller_;
  long baseline_kib_ = 0;
};

TEST_F(CtlBoundedInputTest, AFileOfTheLargestSizeIsWrittenAndOneByteMoreIsRefused) {
  const std::string too_long = File("too-long.json", Padded(kLargest + 1));
  ExpectRefused(WritePath(too_long), too_long);
  ExpectWritten(WritePath(File("largest.json", Padded(kLargest))), "largest.json");
}

TEST_F(CtlBoundedInputTest, StandardInputOfTheLargestSizeIsWrittenAndOneByteMoreIsRefused) {
  ExpectRefused(WritePipe(Padded(kLargest + 1)), "standard input");
  ExpectWritten(WritePipe(Padded(kLargest)), "standard input");
}

TEST_F(CtlBoundedInputTest, AFifoOfTheLargestSizeIsWrittenAndAnEndlessOneIsRefused) {
  const std::string fifo = dir_.filePath(QStringLiteral("stairs.fifo")).toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& text : {std::string(), Padded(kLargest)}) {
    // The test holds a reader of its own so that opening the writer does not
    // wait: umockdev's preload keeps a lock over every open, and a blocked
    // one would stop the test's other threads.
    const int holder = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    Outcome outcome;
    {
      Feeder feeder(open(fifo.c_str(), O_WRONLY | O_CLOEXEC), text);
      outcome = WritePath(fifo, GrowthLimit());
      close(holder);  // an endless feeder stops here
    }
    if (text.empty()) {
      ExpectRefused(outcome, fifo);
    } else {
      ExpectWritten(outcome, fifo);
    }
  }
}

TEST_F(CtlBoundedInputTest, EndlessSourcesAreRefusedWithSmallMemory) {
  ExpectRefused(WritePath("/dev/zero", GrowthLimit()), "/dev/zero");
  ExpectRefused(WritePipe({}, GrowthLimit()), "standard input");
}

TEST_F(CtlBoundedInputTest, StandardInputIsReadNoFurtherThanOneBytePastTheBound) {
  // A pipe gives back nothing taken from it: what remains in it afterwards
  // shows what the program read, read-ahead included.
  const std::string text = Padded(2 * kLargest);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  std::size_t left = 0;
  {
    Feeder feeder(ends[1], text);
    ExpectRefused(RunCtl({"write", "-"}, ends[0], dir_), "standard input");
    char piece[64 * 1024];
    for (ssize_t n; (n = read(ends[0], piece, sizeof piece)) > 0;) left += static_cast<std::size_t>(n);
    close(ends[0]);
  }
  EXPECT_EQ(text.size() - left, kLargest + 1);
}

}  // namespace
}  // namespace brindex::testing
