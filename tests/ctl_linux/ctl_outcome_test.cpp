// What the real brindexctl says is what happened: output that could not be
// written is a failure, a stale answer is no proof, another writer's change
// is not undone, and the texts are English whatever the locale. Controllers
// are simulated under umockdev; the program runs from a shell where a
// redirection, a limit or a signal disposition is part of the case.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include <string>
#include <vector>

#include "answering_controller.h"
#include "ctl_runner.h"
#include "simulated_controller.h"

namespace brindex::testing {
namespace {

using ::testing::HasSubstr;

std::string FileText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(no file)";
  return file.readAll().toStdString();
}

class CtlOutcomeTest : public ::testing::Test {
 protected:
  CtlResult Shell(const std::string& script, QStringList environment = {}) {
    environment << QStringLiteral("DIR=") + dir_.path();
    return RunBrindexctlInShell(script, environment);
  }

  QTemporaryDir dir_;
  SimulatedHidBus bus_;
};

// The README's backup and restore, as it stands there.
TEST_F(CtlOutcomeTest, TheReadmesBackupAndRestoreWorkByteForByte) {
  SimulatedHidDevice& first = bus_.PlugController("Tamvero 3.1");
  SimulatedHidDevice& second = bus_.PlugController("Tamvero 3.1");
  AnsweringController one(first, kExampleSettings);
  AnsweringController two(second, kLongStripSettings);
  const CtlResult result = Shell("cd \"$DIR\" && \"$BRINDEXCTL\" read --json -d " + first.devnode() +
                                 " > stairs.json && \"$BRINDEXCTL\" write --device " + second.devnode() +
                                 " stairs.json");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(FileText(dir_.filePath(QStringLiteral("stairs.json"))), kExampleDocument);
  EXPECT_EQ(result.err, "brindexctl: settings written to " + second.devnode() + " and read back unchanged\n");
  EXPECT_EQ(two.Settings(), kExampleSettings);
}

// Each output that cannot take what is written ends with 74 and says why;
// a closed pipe is such an output when the caller ignores SIGPIPE (by
// default the signal ends the program, as it ends cat).
TEST_F(CtlOutcomeTest, OutputThatCannotBeWrittenIsAFailureThatIsSaid) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  struct Case {
    std::string script;
    std::string reason;
  };
  // A pipe's write end without a reader, from a FIFO opened both ways and
  // its reading end closed again; no race with a reader that ends.
  const std::string closed_pipe =
      "mkfifo \"$DIR/pipe\" && exec 3<>\"$DIR/pipe\" 4>\"$DIR/pipe\" 3<&- && trap '' PIPE && ";
  const Case cases[] = {
      {"\"$BRINDEXCTL\" read --json > /dev/full", "No space left on device"},
      {"\"$BRINDEXCTL\" read > /dev/full", "No space left on device"},
      {"\"$BRINDEXCTL\" list > /dev/full", "No space left on device"},
      {"\"$BRINDEXCTL\" list --json >&-", "Bad file descriptor"},
      {"\"$BRINDEXCTL\" read --json >&-", "Bad file descriptor"},
      {"ulimit -f 0 && \"$BRINDEXCTL\" read --json > \"$DIR/stairs.json\"", "File too large"},
      {closed_pipe + "\"$BRINDEXCTL\" list >&4", "Broken pipe"},
      {closed_pipe + "\"$BRINDEXCTL\" --help >&4", "Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    QFile::remove(dir_.filePath(QStringLiteral("pipe")));
    const CtlResult result = Shell(c.script);
    EXPECT_EQ(result.exit_code, 74);
    EXPECT_EQ(result.err, "brindexctl: cannot write to the standard output: " + c.reason + "\n");
  }
  // None of it reached the controller: reads only.
  for (const Bytes& written : controller.Writes()) EXPECT_EQ(written, ReadRequest());
}

TEST_F(CtlOutcomeTest, AnUnreadableStandardInputIsNoEmptyDocument) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  for (const std::string script : {"\"$BRINDEXCTL\" write - <&-", "\"$BRINDEXCTL\" write - < \"$DIR\"",
                                   "\"$BRINDEXCTL\" write - 0> \"$DIR/sink\""}) {
    SCOPED_TRACE(script);
    const CtlResult result = Shell(script);
    EXPECT_EQ(result.exit_code, 66);
    EXPECT_EQ(result.err, "brindexctl: cannot read the standard input\n");
  }
  EXPECT_TRUE(controller.Writes().empty());
  // No name at all: said in brindexctl's words alone.
  const CtlResult unnamed = Shell("\"$BRINDEXCTL\" write ''");
  EXPECT_EQ(unnamed.exit_code, 66);
  EXPECT_EQ(unnamed.err, "brindexctl: cannot read \"\": no file name given\n");
}

// Locales made for the test alone (LOCPATH), with glibc's Russian texts.
class CtlLocaleTest : public CtlOutcomeTest {
 protected:
  static void SetUpTestSuite() {
    locales_ = new QTemporaryDir;
    for (const char* charset : {"UTF-8", "KOI8-R"}) {
      const int made = QProcess::execute(QStringLiteral("localedef"),
                                         {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"),
                                          QString::fromLatin1(charset),
                                          locales_->filePath(QStringLiteral("ru_RU.") + QString::fromLatin1(charset))});
      if (made != 0) made_ = false;
    }
  }
  static void TearDownTestSuite() { delete locales_; }

  static QStringList Russian(const char* charset) {
    return {QStringLiteral("LOCPATH=") + locales_->path(),
            QStringLiteral("LC_ALL=ru_RU.") + QString::fromLatin1(charset), QStringLiteral("LANGUAGE=ru")};
  }

  static inline QTemporaryDir* locales_ = nullptr;
  static inline bool made_ = true;
};

TEST_F(CtlLocaleTest, SystemErrorTextsAreEnglishUtf8InEveryLocale) {
  if (!made_) GTEST_SKIP() << "localedef could not make the ru_RU locales";
  SimulatedHidDevice& locked = bus_.PlugUnopenableController("Tamvero 3.1");
  for (const char* charset : {"UTF-8", "KOI8-R"}) {
    SCOPED_TRACE(charset);
    // The locale is really in force: the shell's own error is Russian.
    const CtlResult cat = Shell("cat \"$DIR/none\"", Russian(charset));
    EXPECT_THAT(cat.err, ::testing::Not(HasSubstr("No such file")));
    const CtlResult list = Shell("\"$BRINDEXCTL\" list", Russian(charset));
    ASSERT_EQ(list.exit_code, 0) << list.err;
    EXPECT_EQ(list.out,
              locked.devnode() + "\tTamvero 3.1\tphoto sensor: yes\taccess: denied (No such file or directory)\n");
    const CtlResult json = Shell("\"$BRINDEXCTL\" list --json", Russian(charset));
    ASSERT_EQ(json.exit_code, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"error\": \"No such file or directory\""));
    const CtlResult read = Shell("\"$BRINDEXCTL\" read", Russian(charset));
    EXPECT_EQ(read.exit_code, 69);
    EXPECT_EQ(read.err,
              "brindexctl: no controller at " + locked.devnode() +
                  " any more: No such file or directory; nothing was sent\n");
  }
}

// kExampleSettings with `leds` LEDs.
Bytes WithLedCount(Bytes settings, std::uint16_t leds) {
  settings[0] = static_cast<std::uint8_t>(leds & 0xFF);
  settings[1] = static_cast<std::uint8_t>(leds >> 8);
  return settings;
}

class CtlAnswerTest : public CtlOutcomeTest {
 protected:
  CtlResult Run(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return RunBrindexctl({list, {}});
  }
};

// Each answer comes twice, the second 50 ms after the first: set's read
// repeats its answer while the read-back waits for its own.
TEST_F(CtlAnswerTest, ARepeatedAnswerIsNoProofThatAWriteWasNotKept) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  controller.RepeatEachAnswerAfter(50);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const std::uint16_t leds = static_cast<std::uint16_t>(6 + run);
    const CtlResult result = Run({"set", "led_count=" + std::to_string(leds)});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "brindexctl: settings written to " + device.devnode() + " and read back unchanged\n");
    EXPECT_EQ(controller.Settings(), WithLedCount(kExampleSettings, leds));
  }
}

TEST_F(CtlAnswerTest, AControllerThatKeepsItsOwnStillFailsTheWriteAmidRepeats) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController stubborn(device, kExampleSettings, AnsweringController::Mode::kKeepsItsOwn);
  stubborn.RepeatEachAnswerAfter(50);
  const CtlResult result = Run({"set", "led_count=6", "--timeout", "500"});
  EXPECT_EQ(result.exit_code, 74);
  EXPECT_EQ(result.err, "brindexctl: " + device.devnode() +
                            " did not keep the settings written:\n  led_count: written 6, the controller has 300\n");
}

// Another program writes 500 LEDs right after set's first read: set writes
// nothing, says so with its own status, and the other change stays.
TEST_F(CtlAnswerTest, SetDoesNotUndoAChangeMadeBetweenItsReadAndItsWrite) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  const Bytes theirs = WithLedCount(kExampleSettings, 500);
  controller.ChangeSettingsAfterAnswer(1, theirs);
  const CtlResult result = Run({"set", "main_colour=#ff0000"});
  EXPECT_EQ(result.exit_code, 76);
  EXPECT_EQ(result.err, "brindexctl: the settings of " + device.devnode() +
                            " changed since set read them; another program wrote them, and nothing was written:\n"
                            "  led_count: 300 when first read, now 500\n");
  EXPECT_EQ(controller.Settings(), theirs);
  EXPECT_EQ(controller.Writes(), (std::vector<Bytes>{ReadRequest(), ReadRequest()}));
}

// Two sets at once on a slow controller: the second waits for the first,
// so neither undoes the other and both read back what they wrote.
TEST_F(CtlAnswerTest, TwoSetsAtOnceTakeTurnsAndBothChangesStay) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  controller.DelayEachAnswer(30);
  const CtlResult result = Shell(
      "\"$BRINDEXCTL\" set led_count=6 2>\"$DIR/first\" & first=$!; "
      "\"$BRINDEXCTL\" set main_colour=#ff0000 2>\"$DIR/second\"; second=$?; wait $first; echo \"$? $second\"");
  EXPECT_EQ(result.out, "0 0\n") << FileText(dir_.filePath(QStringLiteral("first")))
                                 << FileText(dir_.filePath(QStringLiteral("second")));
  Bytes both = WithLedCount(kExampleSettings, 6);
  both[4] = 0x00;  // green, red, blue
  both[5] = 0xFF;
  both[6] = 0x00;
  EXPECT_EQ(controller.Settings(), both);
  // One after the other: read, read, write, read-back each.
  const std::vector<Bytes> writes = controller.Writes();
  ASSERT_EQ(writes.size(), 8u);
  for (std::size_t i : {0u, 1u, 3u, 4u, 5u, 7u}) EXPECT_EQ(writes[i], ReadRequest()) << i;
}

// Another brindexctl holds the controller's lock for longer than it could
// rightly need: this one sends nothing and says why.
TEST_F(CtlAnswerTest, AControllerKeptByAnotherBrindexctlGetsNothing) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  const int held = ::open(device.devnode().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const CtlResult result = Run({"read", "--timeout", "100"});
  ::close(held);
  EXPECT_EQ(result.exit_code, 75);
  EXPECT_EQ(result.err, "brindexctl: another brindexctl has been using " + device.devnode() +
                            " for 1300 ms; nothing was sent\n");
  EXPECT_TRUE(controller.Writes().empty());
}

// 0 LEDs, ON 10 ticks (0.4 s), delay 510 ticks (20.4 s), sensor 200 ticks
// (8 s), photo 0 s, sensitivity 5000: each outside what its field takes.
const Bytes kOutOfRange{0x00, 0x00, 0x0A, 0x00, 0x34, 0x12, 0x56, 0x30, 0x30, 0x00,
                        0x0A, 0x00, 0xFE, 0x01, 200,  0x00, 0x00, 0x88, 0x13};

TEST_F(CtlAnswerTest, ValuesHeldOutOfRangeAreNamedAndNeverChangedUnasked) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kOutOfRange);
  const std::string named =
      "  led_count: the controller holds 0, written as 1\n"
      "  on_time_s: the controller holds 0.40 (10 ticks), written as 1\n"
      "  off_delay_s: the controller holds 20.40 (510 ticks), written as 20\n"
      "  sensor_min_signal_s: the controller holds 8.00 (200 ticks), written as 2.50\n"
      "  photo_min_signal_s: the controller holds 0, written as 1\n"
      "  photo_sensitivity: the controller holds 5000, written as 1000\n";

  CtlResult result = Run({"read", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("\"led_count\": 1,"));
  EXPECT_EQ(result.err,
            "brindexctl: led_count: the controller holds 0, which the setting cannot take; shown as 1\n"
            "brindexctl: on_time_s: the controller holds 0.40 (10 ticks), which the setting cannot take; shown as 1\n"
            "brindexctl: off_delay_s: the controller holds 20.40 (510 ticks), which the setting cannot take; "
            "shown as 20\n"
            "brindexctl: sensor_min_signal_s: the controller holds 8.00 (200 ticks), which the setting cannot take; "
            "shown as 2.50\n"
            "brindexctl: photo_min_signal_s: the controller holds 0, which the setting cannot take; shown as 1\n"
            "brindexctl: photo_sensitivity: the controller holds 5000, which the setting cannot take; shown as 1000\n");

  result = Run({"set", "main_colour=#ff0000"});
  EXPECT_EQ(result.exit_code, 65);
  EXPECT_EQ(result.err, "brindexctl: " + device.devnode() +
                            " holds values that these settings cannot take, and writing would change them:\n" + named +
                            "brindexctl: name each with the value it is to have, or give --accept-limited to write "
                            "the values shown; nothing was written\n");
  EXPECT_EQ(controller.Settings(), kOutOfRange);

  // Named, a setting is the user's to change; the rest still refuse.
  result = Run({"set", "main_colour=#ff0000", "led_count=5", "on_time_s=2", "off_delay_s=20",
                "sensor_min_signal_s=2.48", "photo_min_signal_s=1"});
  EXPECT_EQ(result.exit_code, 65);
  EXPECT_THAT(result.err,
              HasSubstr(":\n  photo_sensitivity: the controller holds 5000, written as 1000\nbrindexctl: name"));
  EXPECT_EQ(controller.Settings(), kOutOfRange);

  result = Run({"set", "main_colour=#ff0000", "--accept-limited"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const Bytes limited{0x01, 0x00, 0x0A, 0x00, 0x00, 0xFF, 0x00, 0x30, 0x30, 0x00,
                      0x19, 0x00, 0xF4, 0x01, 62,   0x01, 0x00, 0xE8, 0x03};
  EXPECT_EQ(controller.Settings(), limited);
  // Nothing is held out of range any more.
  result = Run({"read"});
  EXPECT_EQ(result.err, "");
}

// Unplugged once the write and the read request have gone: the settings
// went out, and the message says so.
TEST_F(CtlAnswerTest, AnUnplugBeforeTheReadBackSaysTheSettingsWereWritten) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  const std::string node = device.devnode();
  auto silent = std::make_unique<AnsweringController>(device, kExampleSettings, AnsweringController::Mode::kSilent);
  QTimer unplug;
  QObject::connect(&unplug, &QTimer::timeout, [&] {
    if (!silent || silent->Writes().size() < 2) return;
    silent.reset();
    bus_.Unplug(device);
  });
  unplug.start(5);
  QTemporaryDir files;
  QFile document(files.filePath(QStringLiteral("stairs.json")));
  ASSERT_TRUE(document.open(QIODevice::WriteOnly));
  document.write(kExampleDocument);
  document.close();
  const CtlResult result = Run({"write", "--timeout", "20000", document.fileName().toStdString()});
  EXPECT_EQ(result.exit_code, 74);
  EXPECT_EQ(result.err, "brindexctl: reading from " + node +
                            " failed when the settings were read back: No such device; they were written but not "
                            "verified\n");
  EXPECT_FALSE(silent);
}

}  // namespace
}  // namespace brindex::testing
