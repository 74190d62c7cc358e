// brindexctl's commands over a scripted bus with a controller that answers:
// what each command prints, what it sends, and how it ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "protocol/brindex_version.h"
#include "support/document_file.h"
#include "support/fake_hid_backend.h"

namespace brindex::ctl {
namespace {

using ::testing::HasSubstr;
using testing::Bytes;

using testing::kExampleDocument;
using testing::kExampleSettings;
using testing::kExampleText;
using testing::ReadRequest;
using testing::StoringController;
using testing::WriteCommandWith;

// Runs brindexctl's commands inside the test process, against one fake bus that lives for the
// whole test. State put on the bus or on stairs therefore carries over from one Run to the next,
// while out and err are replaced by each Run and tell only of the last one.
class CommandLineTest : public ::testing::Test {
 protected:
  // Plugs a controller whose answers come from `controller`, which the test keeps.
  void PlugController(const std::string& path, std::u16string product, std::shared_ptr<StoringController> controller,
                      bool numbered = false) {
    testing::FakeHidDeviceProfile profile;
    profile.product = std::move(product);
    profile.numbered_reports = numbered;
    // A numbered report carries its number in one extra byte ahead of the 64 bytes of data.
    profile.input_report_length = numbered ? 65 : 64;
    bus->Plug(path, profile);
    bus->AnswerLikeController(path, std::move(controller));
  }

  int Run(std::vector<std::string> arguments, const std::string& input = {}) {
    QStringList list{QStringLiteral("brindexctl")};
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    std::ostringstream out_stream;
    std::ostringstream err_stream;
    std::istringstream in_stream(input);
    Console console{out_stream, err_stream, in_stream};
    // The command gets a way to make a backend, not a backend, and each one made here is attached
    // to the same bus.
    const int code = RunCommandLine(list, [this] { return bus->MakeBackend(); }, console);
    out = out_stream.str();
    err = err_stream.str();
    return code;
  }

  std::string WriteFile(const std::string& text) { return testing::WriteDocumentFile(dir, text); }

  std::shared_ptr<testing::FakeHidBus> bus = std::make_shared<testing::FakeHidBus>();
  // Shared with the bus, so a test can change the mode or the settings before a run and look at
  // the settings after it.
  std::shared_ptr<StoringController> stairs = std::make_shared<StoringController>();
  QTemporaryDir dir;
  std::string out;
  std::string err;
};

struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;
};

TEST_F(CommandLineTest, AWrongCommandLineEndsWith64AndSendsNothing) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  const UsageCase cases[] = {
      {{}, "no command given (list, read, write, set or diff)"},
      {{"frob"}, "unknown command \"frob\""},
      {{"--frob", "read"}, "Unknown option 'frob'"},
      {{"list", "extra"}, "list takes no arguments"},
      {{"read", "extra"}, "read takes no arguments"},
      {{"write"}, "write takes one FILE"},
      {{"write", "a.json", "b.json"}, "write takes one FILE"},
      {{"diff"}, "diff takes one FILE"},
      {{"diff", "--no-verify", "a.json"}, "diff does not take --no-verify"},
      {{"set"}, "set takes one or more NAME=VALUE"},
      {{"set", "led_count"}, "expected NAME=VALUE, found \"led_count\""},
      {{"set", "led_count=1", "led_count=2"}, "led_count is given more than once"},
      {{"list", "--device", "/dev/hidraw0"}, "list does not take --device"},
      {{"list", "--timeout", "10"}, "list does not take --timeout"},
      {{"read", "--no-verify"}, "read does not take --no-verify"},
      {{"write", "--json", "a.json"}, "write does not take --json"},
      {{"read", "--timeout", "0"}, "--timeout takes a number of milliseconds above 0, not \"0\""},
      {{"read", "--timeout", "soon"}, "--timeout takes a number of milliseconds above 0, not \"soon\""},
      {{"read", "--device"}, "Missing value after '--device'"},
      // As from a script whose variable is unset: not "the first controller".
      {{"set", "--device", "", "led_count=123"}, "--device takes a device path from brindexctl list"},
      {{"set", "--device=", "led_count=123"}, "--device takes a device path from brindexctl list"},
      {{"set", "-d", "/dev/hidraw0", "-d", "", "led_count=123"}, "--device takes a device path"},
      {{"read", "-d", ""}, "--device takes a device path from brindexctl list"},
      // Neither the first nor the last is surely the one meant.
      {{"read", "-d", "/dev/hidraw0", "--device", "/dev/hidraw1"}, "--device is given more than once"},
      {{"read", "-t", "100", "--timeout=200"}, "--timeout is given more than once"},
  };
  for (const UsageCase& c : cases) {
    EXPECT_EQ(Run(c.arguments), 64) << c.message;
    EXPECT_THAT(err, HasSubstr(c.message));
  }
  Run({"frob"});
  EXPECT_THAT(err, HasSubstr("Try 'brindexctl --help'"));
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_THAT(out, HasSubstr("Usage: brindexctl"));
  EXPECT_THAT(out, HasSubstr("sensor_min_signal_s  0.00 to 2.50"));
  // Long names put their text below, where help2man keeps it with them.
  EXPECT_THAT(out, HasSubstr("      --accept-limited\n                       set: where"));
  EXPECT_THAT(out, HasSubstr("  brindexctl read --json > stairs.json\n                       back up"));
  // It says all there is: the package holds no README to point to.
  EXPECT_THAT(out, ::testing::Not(HasSubstr("README")));
  EXPECT_EQ(err, "");
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out, "brindexctl " BRINDEX_VERSION "\n");
}

TEST_F(CommandLineTest, ListShowsControllersOnlyWithPhotoSensorAndAccess) {
  bus->Plug("/dev/hidraw0", u"USB Keyboard");
  PlugController("/dev/hidraw1", u"Tamvero 3.1", stairs);
  PlugController("/dev/hidraw2", u"Tamvero 3", stairs);
  // Refused access leaves the controller in the list; only its access entry tells of it, and the
  // run still ends with 0.
  bus->SetOpenError("/dev/hidraw2", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  ASSERT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out,
            "/dev/hidraw1\tTamvero 3.1\tphoto sensor: yes\taccess: ok\n"
            "/dev/hidraw2\tTamvero 3\tphoto sensor: no\taccess: denied (Permission denied)\n");
  EXPECT_EQ(err, "");

  ASSERT_EQ(Run({"list", "--json"}), 0);
  // Parsed before the comparison, so layout and the order of keys do not matter. The error key
  // appears only where access is refused.
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(out)),
            QJsonDocument::fromJson(R"([
              {"path": "/dev/hidraw1", "product": "Tamvero 3.1", "photo_sensor": true, "access": "ok"},
              {"path": "/dev/hidraw2", "product": "Tamvero 3", "photo_sensor": false, "access": "denied",
               "error": "Permission denied"}])"));
  // Listing opens and closes again; nothing is sent.
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw1"), 0);
  EXPECT_TRUE(bus->Writes("/dev/hidraw1").empty());
}

// A controller chooses its own product string. Whatever it says, `list`
// gives one line of four columns for it, and nothing in it reaches the
// terminal as a control: an ordinary name prints as it is, any other quoted.
TEST_F(CommandLineTest, ListShowsOneLinePerControllerWhateverItsProductSays) {
  struct ProductCase {
    std::u16string product;
    std::string shown;
  };
  const ProductCase cases[] = {
      {u"Tamvero 3.1", "Tamvero 3.1"},
      {u"Лестница Tamvero 3.1 (вход)", "Лестница Tamvero 3.1 (вход)"},
      {u"Tamvero 3.1\n/dev/hidraw9\tTamvero 3.1 forged\x1b]0;TITLE\x07\x1b[31m\u202e",
       R"("Tamvero 3.1\n/dev/hidraw9\tTamvero 3.1 forged\u001b]0;TITLE\u0007\u001b[31m\u202e")"},
      {u"Tamvero 3.1\r", R"("Tamvero 3.1\r")"},
      {u"Tamvero 3.1\u2028/dev/hidraw9", R"("Tamvero 3.1\u2028/dev/hidraw9")"},
      // Plain text never starts with a quote, so these cannot pass for quoted text.
      {u"\"Tamvero 3.1\\n\"", R"("\"Tamvero 3.1\\n\"")"},
      {u"Tamvero 3.1 \\ 2", R"("Tamvero 3.1 \\ 2")"},
  };
  std::string expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string path = "/dev/hidraw" + std::to_string(i);
    PlugController(path, cases[i].product, stairs);
    expected += path + '\t' + cases[i].shown + "\tphoto sensor: yes\taccess: ok\n";
  }
  ASSERT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out, expected);
  // The machine form carries the product itself.
  ASSERT_EQ(Run({"list", "--json"}), 0);
  const QJsonArray listed = QJsonDocument::fromJson(QByteArray::fromStdString(out)).array();
  ASSERT_EQ(listed.size(), static_cast<qsizetype>(std::size(cases)));
  EXPECT_EQ(listed.at(2).toObject().value(QStringLiteral("product")).toString(),
            QString::fromStdU16String(cases[2].product));
}

TEST_F(CommandLineTest, ListWithoutControllersPrintsNothingAndSaysSo) {
  bus->Plug("/dev/hidraw0", u"USB Keyboard");
  // Finding none is a valid answer for list, so the code is 0, unlike the 69 that read, write and
  // set give. The notice goes to the error output, which leaves the standard output empty for a
  // script.
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "brindexctl: no controller found\n");
  EXPECT_EQ(Run({"list", "--json"}), 0);
  // With --json an empty result is still a complete document.
  EXPECT_EQ(out, "[\n]\n");
}

TEST_F(CommandLineTest, ReadPrintsAlignedTextOrTheDocument) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  ASSERT_EQ(Run({"read"}), 0) << err;
  EXPECT_EQ(out, kExampleText);
  // Checked before the second run, which sends a request of its own.
  EXPECT_EQ(bus->Writes("/dev/hidraw0"), std::vector<Bytes>{ReadRequest()});

  ASSERT_EQ(Run({"read", "--json"}), 0) << err;
  EXPECT_EQ(out, kExampleDocument);
  EXPECT_EQ(err, "");
}

TEST_F(CommandLineTest, ReadMarksTheSensitivityOfAControllerWithoutPhotoSensor) {
  // The settings are the same as in the test above and only the product name differs, so the name
  // decides whether a photo sensor is assumed.
  PlugController("/dev/hidraw0", u"Tamvero 3", stairs);
  ASSERT_EQ(Run({"read"}), 0) << err;
  EXPECT_THAT(out, HasSubstr("photo_sensitivity    999 (no photo sensor)\n"));
  // The document carries it all the same, so that it restores anywhere.
  ASSERT_EQ(Run({"read", "--json"}), 0) << err;
  EXPECT_EQ(out, kExampleDocument);
}

TEST_F(CommandLineTest, ReadSkipsShorterReportsAndTakesNumberedOnes) {
  // Both arrive ahead of the real answer. Reading must go on past them: taking the first report as
  // the answer would give wrong settings.
  stairs->before_answer = {Bytes(31, 0x11), Bytes{0x72, 0x01}};
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  ASSERT_EQ(Run({"read", "--json"}), 0) << err;
  EXPECT_EQ(out, kExampleDocument);

  auto numbered = std::make_shared<StoringController>();
  numbered->numbered = true;
  PlugController("/dev/hidraw1", u"Tamvero 3.1", numbered, true);
  // Two controllers are plugged by now, so --device has to name the numbered one.
  ASSERT_EQ(Run({"read", "--json", "--device", "/dev/hidraw1"}), 0) << err;
  EXPECT_EQ(out, kExampleDocument);
}

TEST_F(CommandLineTest, ASilentControllerEndsTheReadWith75) {
  stairs->mode = StoringController::Mode::kSilent;
  // A stray report is not an answer, so the time limit still runs out.
  stairs->before_answer = {Bytes(20, 0x11)};
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  EXPECT_EQ(Run({"read", "--timeout", "50"}), 75);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "brindexctl: /dev/hidraw0 did not answer within 50 ms\n");
}

TEST_F(CommandLineTest, NoControllerEndsWith69) {
  bus->Plug("/dev/hidraw0", u"USB Keyboard");
  const std::string document = WriteFile(kExampleDocument);
  // Document and value are valid, so that only the lack of a controller can end these runs.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"read"}, {"write", document}, {"set", "led_count=5"}}) {
    EXPECT_EQ(Run(arguments), 69) << arguments.front();
    EXPECT_EQ(err, "brindexctl: no controller found\n");
  }
  // A path that is no controller is refused like a missing one.
  EXPECT_EQ(Run({"read", "--device", "/dev/hidraw0"}), 69);
  EXPECT_EQ(err, "brindexctl: no controller at /dev/hidraw0 (see brindexctl list)\n");
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
}

// Out of file descriptors, say, the system cannot tell what is plugged in:
// that is not "no controller", and nothing is sent anywhere.
TEST_F(CommandLineTest, AListingTheSystemCannotMakeEndsWith71) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  bus->FailListings("Too many open files");
  const std::string document = WriteFile(kExampleDocument);
  // list is included: it ends with 0 when no controller is found, but not when the listing itself
  // fails.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"list"}, {"read"}, {"write", document}, {"set", "led_count=5"}}) {
    EXPECT_EQ(Run(arguments), 71) << arguments.front();
    EXPECT_EQ(err, "brindexctl: cannot list the HID devices: Too many open files\n") << arguments.front();
    EXPECT_EQ(out, "") << arguments.front();
  }
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
}

TEST_F(CommandLineTest, RefusedAccessEndsWith77AndSaysHowTheRuleGivesIt) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  bus->SetOpenError("/dev/hidraw0", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  EXPECT_EQ(Run({"read"}), 77);
  EXPECT_THAT(err, HasSubstr("brindexctl: cannot open /dev/hidraw0: Permission denied\n"));
#if defined(__linux__)
  EXPECT_THAT(err, HasSubstr("udev rule"));
#endif
  // The kind decides, not the wording: a Russian Windows refuses so.
  bus->SetOpenError("/dev/hidraw0", OpenFailure{OpenFailure::Kind::kAccessDenied, "Отказано в доступе"});
  EXPECT_EQ(Run({"read"}), 77);
  EXPECT_THAT(err, HasSubstr("brindexctl: cannot open /dev/hidraw0: Отказано в доступе\n"));
  // A controller gone since the listing is no controller; any other reason
  // is an I/O error.
  bus->SetOpenError("/dev/hidraw0", OpenFailure{OpenFailure::Kind::kGone, "No such file or directory"});
  EXPECT_EQ(Run({"read"}), 69);
  EXPECT_EQ(err, "brindexctl: no controller at /dev/hidraw0 any more: No such file or directory; nothing was sent\n");
  bus->SetOpenError("/dev/hidraw0", OpenFailure{OpenFailure::Kind::kOther, "Inappropriate ioctl for device"});
  EXPECT_EQ(Run({"read"}), 74);
  EXPECT_EQ(err, "brindexctl: cannot open /dev/hidraw0: Inappropriate ioctl for device\n");
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
}

// list's look at the access opens as every open does, on the plug listed:
// a keyboard given the node since is no controller whose access is "ok".
TEST_F(CommandLineTest, ListSaysNothingOfAControllerWhoseNodeAnotherDeviceHasNow) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  bus->BeforeNextOpen([this] {
    bus->Unplug("/dev/hidraw0");
    bus->Plug("/dev/hidraw0", u"USB Keyboard");
  });
  ASSERT_EQ(Run({"list"}), 0) << err;
  EXPECT_EQ(out,
            "/dev/hidraw0\tTamvero 3.1\tphoto sensor: yes\taccess: denied (the node now belongs to another device)\n");
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
}

// The controller goes between the listing and the open, and a keyboard is
// given its node: whether named or taken as the first, it is not reached
// through the keyboard, and no command says it was.
TEST_F(CommandLineTest, ANodeGivenToAnotherDeviceAfterTheListingGetsNothing) {
  const std::string document = WriteFile(kExampleDocument);
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"read", "--json"},
           {"read", "--device", "/dev/hidraw0"},
           {"write", "--no-verify", document},
           {"set", "--device", "/dev/hidraw0", "led_count=123"}}) {
    SCOPED_TRACE(arguments.front() + " " + arguments.back());
    bus = std::make_shared<testing::FakeHidBus>();
    PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
    bus->BeforeNextOpen([this] {
      bus->Unplug("/dev/hidraw0");
      bus->Plug("/dev/hidraw0", u"USB Keyboard");
    });
    EXPECT_EQ(Run(arguments), 69);
    EXPECT_EQ(err,
              "brindexctl: no controller at /dev/hidraw0 any more: the node now belongs to another device; "
              "nothing was sent\n");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
    EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
  }
}

// As the window binds: the first controller in the system's order that
// opens on the plug listed; failures on the way are told only when none does.
TEST_F(CommandLineTest, WithoutDeviceTheFirstControllerThatOpensIsUsed) {
  auto second = std::make_shared<StoringController>();
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  PlugController("/dev/hidraw1", u"Tamvero 3", second);
  PlugController("/dev/hidraw2", u"Tamvero 3.1", stairs);
  bus->SetOpenError("/dev/hidraw0", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  ASSERT_EQ(Run({"set", "led_count=123"}), 0) << err;
  EXPECT_EQ(err, "brindexctl: settings written to /dev/hidraw1 and read back unchanged\n");
  EXPECT_EQ(bus->Writes("/dev/hidraw1").size(), 4u);  // read, read again, write, read back
  EXPECT_TRUE(bus->Writes("/dev/hidraw2").empty());

  // Named, the unopenable one is refused, and no other is tried.
  EXPECT_EQ(Run({"read", "--device", "/dev/hidraw0"}), 77);
  EXPECT_THAT(err, HasSubstr("brindexctl: cannot open /dev/hidraw0: Permission denied\n"));

  // The first one's node taken by a keyboard: the next controller is used.
  bus->BeforeNextOpen([this] {
    bus->Unplug("/dev/hidraw0");
    bus->Plug("/dev/hidraw0", u"USB Keyboard");
  });
  ASSERT_EQ(Run({"read", "--json"}), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(bus->Writes("/dev/hidraw1").size(), 5u);
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());

  // None opens: each is named, and the exit code is the one a user can
  // mend first, access.
  bus->SetOpenError("/dev/hidraw1", OpenFailure{OpenFailure::Kind::kOther, "Input/output error"});
  bus->SetOpenError("/dev/hidraw2", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  EXPECT_EQ(Run({"read"}), 77);
  EXPECT_THAT(err, HasSubstr("brindexctl: cannot open /dev/hidraw1: Input/output error\n"
                             "brindexctl: cannot open /dev/hidraw2: Permission denied\n"));
  bus->SetOpenError("/dev/hidraw2", OpenFailure{OpenFailure::Kind::kGone, "No such device"});
  EXPECT_EQ(Run({"read"}), 74);
  EXPECT_EQ(bus->Writes("/dev/hidraw1").size(), 5u);
}

TEST_F(CommandLineTest, WriteSendsTheDocumentAndReadsItBack) {
  // Starts with other values than the document's, so the comparison below can hold only if the
  // write arrived.
  stairs->settings = Bytes(19, 0);
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  ASSERT_EQ(Run({"write", WriteFile(kExampleDocument)}), 0) << err;
  // The read request after the write is the read-back; the exact list also shows that nothing is
  // read beforehand.
  EXPECT_EQ(bus->Writes("/dev/hidraw0"), (std::vector<Bytes>{WriteCommandWith(kExampleSettings), ReadRequest()}));
  EXPECT_EQ(stairs->settings, kExampleSettings);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "brindexctl: settings written to /dev/hidraw0 and read back unchanged\n");
}

// A report that goes out only in part is a failed write, not a written one.
TEST_F(CommandLineTest, AShortWriteEndsWith74) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  bus->SetWriteCount("/dev/hidraw0", 64);
  // --no-verify rules out a failing read-back, so the 74 comes from the write itself.
  EXPECT_EQ(Run({"write", "--no-verify", WriteFile(kExampleDocument)}), 74);
  EXPECT_EQ(err, "brindexctl: writing the settings to /dev/hidraw0 failed\n");
  // A read sends a request first, and the short count still applies to it.
  EXPECT_EQ(Run({"read"}), 74);
  EXPECT_EQ(err, "brindexctl: sending the read request to /dev/hidraw0 failed\n");
}

TEST_F(CommandLineTest, WriteTakesStandardInputAndCanSkipTheReadBack) {
  // A silent controller would fail the read-back with 75, so an exit code of 0 shows that none was
  // tried.
  stairs->mode = StoringController::Mode::kSilent;
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  ASSERT_EQ(Run({"write", "--no-verify", "-"}, kExampleDocument), 0) << err;
  EXPECT_EQ(bus->Writes("/dev/hidraw0"), std::vector<Bytes>{WriteCommandWith(kExampleSettings)});
}

TEST_F(CommandLineTest, AControllerThatKeepsOtherValuesFailsTheWriteNamingEachField) {
  stairs->mode = StoringController::Mode::kKeepsItsOwn;
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  // 2.13 s goes out as 53 ticks like 2.12 s: the same setting on the wire.
  std::string document = kExampleDocument;
  // The 16 characters replaced are the name with its quotes, the colon, the space and 300. A text
  // that is not found makes replace throw, so a changed example document cannot slip by.
  document.replace(document.find("\"led_count\": 300"), 16, "\"led_count\": 299");
  document.replace(document.find("2.12"), 4, "2.13");
  document.replace(document.find("#303000"), 7, "#303001");
  EXPECT_EQ(Run({"write", WriteFile(document)}), 74);
  // The exact match also shows that 2.13 is not reported, since the read-back is compared as sent,
  // not as typed.
  EXPECT_EQ(err,
            "brindexctl: /dev/hidraw0 did not keep the settings written:\n"
            "  led_count: written 299, the controller has 300\n"
            "  standby_colour: written #303001, the controller has #303000\n");
}

TEST_F(CommandLineTest, ASilentControllerFailsTheWriteAsNotVerified) {
  stairs->mode = StoringController::Mode::kSilent;
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  // Same code as for a silent read, but the message must say that the write did go out, as the
  // controller may already hold the new settings.
  EXPECT_EQ(Run({"write", "--timeout", "50", WriteFile(kExampleDocument)}), 75);
  EXPECT_EQ(err,
            "brindexctl: /dev/hidraw0 did not answer within 50 ms when the settings were read back; "
            "they were written but not verified\n");
}

TEST_F(CommandLineTest, ABadDocumentEndsWith65AndNothingIsSent) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  std::string document = kExampleDocument;
  document.replace(document.find("2.12"), 4, "2.125");
  const std::string path = WriteFile(document);
  EXPECT_EQ(Run({"write", path}), 65);
  EXPECT_EQ(err, "brindexctl: " + path + ": sensor_min_signal_s: 2.125 has more than two decimals\n" +
                     "brindexctl: nothing was written\n");
  // Counted from 1, character 31 is the closing brace right after the comma.
  EXPECT_EQ(Run({"write", "-"}, "{\"format\": \"brindex-settings\",}"), 65);
  EXPECT_EQ(err, "brindexctl: standard input: JSON syntax error at character 31: object is missing after a comma\n"
                 "brindexctl: nothing was written\n");
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);
}

TEST_F(CommandLineTest, AFileThatCannotBeReadEndsWith66) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  const std::string missing = dir.filePath(QStringLiteral("missing.json")).toStdString();
  EXPECT_EQ(Run({"write", missing}), 66);
  EXPECT_THAT(err, HasSubstr("brindexctl: cannot read " + missing + ": "));
  // A directory exists but cannot be read as a file, so it ends the same way as a path that does
  // not exist.
  EXPECT_EQ(Run({"write", dir.path().toStdString()}), 66);
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
}

TEST_F(CommandLineTest, SetChangesTheNamedSettingsAndKeepsTheRest) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  ASSERT_EQ(Run({"set", "led_count=1201", "main_colour=#A0B0C0", "sensor_min_signal_s=0.1"}), 0) << err;
  Bytes expected = kExampleSettings;
  expected[0] = 0xB1;  // 1201
  expected[1] = 0x04;
  expected[4] = 0xB0;  // green, red, blue
  expected[5] = 0xA0;
  expected[6] = 0xC0;
  expected[10] = 0xD9;  // 20 s on a long strip: 473 ticks
  expected[11] = 0x01;
  expected[14] = 2;  // 0.1 s: 2 ticks
  EXPECT_EQ(bus->Writes("/dev/hidraw0"),
            (std::vector<Bytes>{ReadRequest(), ReadRequest(), WriteCommandWith(expected), ReadRequest()}));
}

TEST_F(CommandLineTest, SetRefusesBadValuesBeforeSendingAnything) {
  PlugController("/dev/hidraw0", u"Tamvero 3", stairs);
  const UsageCase cases[] = {
      {{"set", "leds=3"}, "unknown setting \"leds\"; the settings are led_count, standby_led_count"},
      {{"set", "led_count=0"}, "led_count: 0 is out of range 1 to 10000"},
      {{"set", "led_count=many"}, "led_count: \"many\" is not a number"},
      {{"set", "led_count=3e2"}, "led_count: \"3e2\" is not a number"},
      {{"set", "off_delay_s=1.5"}, "off_delay_s: 1.5 is not a whole number"},
      {{"set", "sensor_min_signal_s=1.005"}, "sensor_min_signal_s: 1.005 has more than two decimals"},
      {{"set", "main_colour=red"}, "main_colour: \"red\" is not a colour of the form #RRGGBB"},
      // A value is the value and nothing before or after it, a final newline included.
      {{"set", "main_colour=#abcdef\n", "led_count=301"}, "main_colour: \"#abcdef\\n\" is not a colour"},
      {{"set", "led_count=301\n"}, "led_count: \"301\\n\" is not a number"},
      {{"set", "led_count= 300"}, "led_count: \" 300\" is not a number"},
      {{"set", "led_count=300 "}, "led_count: \"300 \" is not a number"},
      {{"set", "sensor_min_signal_s=1.5\n"}, "sensor_min_signal_s: \"1.5\\n\" is not a number"},
      {{"set", "format=other"}, "unknown setting \"format\""},
      // The window keeps the slider disabled on such a controller.
      {{"set", "photo_sensitivity=500"}, "photo_sensitivity: the controller at /dev/hidraw0 has no photo sensor"},
  };
  for (const UsageCase& c : cases) {
    EXPECT_EQ(Run(c.arguments), 65) << c.message;
    EXPECT_THAT(err, HasSubstr(c.message));
    EXPECT_THAT(err, HasSubstr("nothing was written"));
  }
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
  // The photo-sensor time is no slider: it can be set.
  EXPECT_EQ(Run({"set", "photo_min_signal_s=20"}), 0) << err;
}

// diff reads and compares, as diff does: 0 the same, 1 different, and the
// usual codes when the document or the controller fails; it writes nothing.
TEST_F(CommandLineTest, DiffComparesTheControllerWithTheDocumentAndWritesNothing) {
  PlugController("/dev/hidraw0", u"Tamvero 3.1", stairs);
  const std::string same = WriteFile(kExampleDocument);
  EXPECT_EQ(Run({"diff", same}), 0) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_EQ(Run({"diff", "-"}, kExampleDocument), 0) << err;

  std::string other = kExampleDocument;
  other.replace(other.find("300"), 3, "301");
  other.replace(other.find("#303000"), 7, "#303001");
  // 2.13 s makes the 53 ticks of 2.12 s: the same setting.
  other.replace(other.find("2.12"), 4, "2.13");
  EXPECT_EQ(Run({"diff", "-"}, other), 1);
  EXPECT_EQ(out,
            "led_count: standard input has 301, the controller has 300\n"
            "standby_colour: standard input has #303001, the controller has #303000\n");
  EXPECT_EQ(err, "");

  EXPECT_EQ(Run({"diff", "-"}, "{}"), 65);
  EXPECT_THAT(err, HasSubstr("brindexctl: standard input: missing key \"format\""));
  EXPECT_THAT(err, ::testing::Not(HasSubstr("nothing was written")));
  EXPECT_EQ(Run({"diff", dir.filePath(QStringLiteral("missing.json")).toStdString()}), 66);
  EXPECT_EQ(bus->Writes("/dev/hidraw0"), (std::vector<Bytes>{ReadRequest(), ReadRequest(), ReadRequest()}));

  bus->Unplug("/dev/hidraw0");
  EXPECT_EQ(Run({"diff", same}), 69);
  EXPECT_EQ(err, "brindexctl: no controller found\n");
}

}  // namespace
}  // namespace brindex::ctl
