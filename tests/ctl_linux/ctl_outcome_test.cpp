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
  const std::string closed_pipe = "mkfifo \"$DIR/pipe\" && exec 3<>\"$DIR/pipe\" 4>\"$DIR/pipe\" 3<&- && trap '' PIPE && ";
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
    return {QStringLiteral("LOCPATH=") + locales_->path(), QStringLiteral("LC_ALL=ru_RU.") + QString::fromLatin1(charset),
            QStringLiteral("LANGUAGE=ru")};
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
    EXPECT_EQ(list.out, locked.devnode() + "\tTamvero 3.1\tphoto sensor: yes\taccess: denied (No such file or directory)\n");
    const CtlResult json = Shell("\"$BRINDEXCTL\" list --json", Russian(charset));
    ASSERT_EQ(json.exit_code, 0) << json.err;
    EXPECT_THAT(json.out, HasSubstr("\"error\": \"No such file or directory\""));
    const CtlResult read = Shell("\"$BRINDEXCTL\" read", Russian(charset));
    EXPECT_EQ(read.exit_code, 69);
    EXPECT_EQ(read.err,
              "brindexctl: no controller at " + locked.devnode() + " any more: No such file or directory; nothing was sent\n");
  }
}

}  // namespace
}  // namespace brindex::testing
