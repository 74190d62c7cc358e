// The real brindexctl over libudev and the kernel's hidraw interface, as
// umockdev simulates it, with controllers that answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "answering_controller.h"
#include "ctl_runner.h"
#include "simulated_controller.h"
#include "support/document_file.h"
#include "vanishing_sysfs.h"

namespace brindex::testing {
namespace {

using ::testing::HasSubstr;

// 1201 LEDs, 3 in standby, main A0 B0 C0 ... 473 ticks (20 s on a long strip).
const Bytes kOther{0xB1, 0x04, 0x03, 0x00, 0xB0, 0xA0, 0xC0, 0x00, 0x00, 0x00,
                   0xD9, 0x01, 0x4B, 0x00, 2,    0x01, 0x00, 0x00, 0x00};

// Tests plug simulated devices into bus_, put an AnsweringController on a device where settings or
// a way of answering matter, run brindexctl through Run or Write, and check its exit code, its
// exact text and the reports that reached the controller. Writes() holds read requests as well as
// settings and keeps them from one run to the next, so an expectation on it covers every run that
// controller has seen. Controllers are locals of a test and so are gone before the bus they answer
// on.
class CtlEndToEndTest : public ::testing::Test {
 protected:
  CtlResult Run(const std::vector<std::string>& arguments, const std::string& input = {}) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return RunBrindexctl({list, input});
  }

  // `write`, with `options` before it, of `document` in a file.
  CtlResult Write(const std::string& document, std::vector<std::string> options = {}) {
    // The command goes first and the file last: {"--timeout", "300"} becomes write --timeout 300
    // FILE.
    options.insert(options.begin(), "write");
    options.push_back(testing::WriteDocumentFile(dir_, document));
    return Run(options);
  }

  QTemporaryDir dir_;
  SimulatedHidBus bus_;
};

TEST_F(CtlEndToEndTest, ListShowsTheControllersWithTheirAccessAndNotTheKeyboard) {
  SimulatedHidDevice& first = bus_.PlugController("Tamvero 3.1");
  // The keyboard gets its report descriptor from the same helper a controller would, so having
  // such a descriptor must not be enough to put a device on the list.
  bus_.Plug({"USB Keyboard", 0x046D, 0xC31C, ControllerReportDescriptor(false), true});
  SimulatedHidDevice& locked = bus_.PlugUnopenableController("Tamvero 3");
  const CtlResult result = Run({"list"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<std::string> lines{
      first.devnode() + "\tTamvero 3.1\tphoto sensor: yes\taccess: ok",
      locked.devnode() + "\tTamvero 3\tphoto sensor: no\taccess: denied (No such file or directory)"};
  // The lines are looked for one by one because their order is not part of what is checked. The
  // size then rules out anything else, such as a line for the keyboard: both lines and their two
  // newlines account for all of the output.
  EXPECT_THAT(result.out, HasSubstr(lines[0] + "\n"));
  EXPECT_THAT(result.out, HasSubstr(lines[1] + "\n"));
  EXPECT_EQ(result.out.size(), lines[0].size() + lines[1].size() + 2) << result.out;
  EXPECT_EQ(result.err, "");
  // Listing must not send the controller anything, not even a read request.
  EXPECT_FALSE(first.HasUnreadWrites());
}

TEST_F(CtlEndToEndTest, ReadPrintsTextAndTheDocument) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  CtlResult result = Run({"read"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kExampleText);
  result = Run({"read", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kExampleDocument);
  // One request for each run: the output format changes nothing in what is sent.
  EXPECT_EQ(controller.Writes(), (std::vector<Bytes>{ReadRequest(), ReadRequest()}));
}

// The sysfs entries of three mice vanish and come back while brindexctl
// lists and reads, again and again: each run finds the controller alone
// and reads it, and a write afterwards is exact.
TEST_F(CtlEndToEndTest, ListReadAndWriteWhileNeighboursVanishAndComeBack) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  const std::vector<const SimulatedHidDevice*> mice{&bus_.PlugOtherDevice(), &bus_.PlugOtherDevice(),
                                                    &bus_.PlugOtherDevice()};
  AnsweringController controller(device, kExampleSettings);
  {
    // Lives for this block only, so the write below runs after the vanishing has ended.
    const VanishingSysfs vanishing(bus_, mice);
    constexpr int kRuns = 40;
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      const CtlResult listed = Run({"list"});
      ASSERT_EQ(listed.exit_code, 0) << listed.err;
      EXPECT_EQ(listed.out, device.devnode() + "\tTamvero 3.1\tphoto sensor: yes\taccess: ok\n");
      const CtlResult read = Run({"read", "--json"});
      ASSERT_EQ(read.exit_code, 0) << read.err;
      EXPECT_EQ(read.out, kExampleDocument);
    }
    // If nothing had vanished, the runs above would have passed without testing anything.
    EXPECT_GT(vanishing.Vanished(), 0);
  }
  // The requests of all the runs above are still in Writes(), so the write's own two reports are
  // found from this offset: the settings at reads, the read-back request at reads + 1.
  const std::size_t reads = controller.Writes().size();
  const CtlResult written = Write(kExampleDocument);
  ASSERT_EQ(written.exit_code, 0) << written.err;
  const std::vector<Bytes> writes = controller.Writes();
  ASSERT_EQ(writes.size(), reads + 2);
  EXPECT_EQ(writes[reads], WriteCommandWith(kExampleSettings));
  EXPECT_EQ(writes[reads + 1], ReadRequest());
}

TEST_F(CtlEndToEndTest, ReadSkipsAShorterReportBeforeTheAnswer) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  // 31 data bytes: one short of an answer, and full of other values.
  controller.SendBeforeEachAnswer(Bytes(31, 0x11));
  const CtlResult result = Run({"read", "--json"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Had the short report been taken for the answer, values made of its 0x11 bytes would stand
  // here.
  EXPECT_EQ(result.out, kExampleDocument);
}

TEST_F(CtlEndToEndTest, WritePutsTheExactReportOnTheNodeAndReadsItBack) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kOther);
  const CtlResult result = Write(kExampleDocument);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "brindexctl: settings written to " + device.devnode() + " and read back unchanged\n");
  // Spelled out byte by byte instead of built with WriteCommandWith, so that a mistake in that
  // helper cannot hide here. hidraw takes the report number first, 0 for a device without numbered
  // reports, and 64 bytes of data follow, making 65. The settings start at index 2 with the low
  // byte first: 300 LEDs are 2C 01. What the settings leave over is zero.
  const Bytes expected{0x00, 0x77, 0x2C, 0x01, 0x0A, 0x00, 0x34, 0x12, 0x56, 0x30, 0x30, 0x00, 0xF4,
                       0x01, 0x77, 0x01, 0x35, 0x0A, 0x00, 0xE7, 0x03, 0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(controller.Writes(), (std::vector<Bytes>{expected, ReadRequest()}));
  EXPECT_EQ(controller.Settings(), kExampleSettings);
}

TEST_F(CtlEndToEndTest, WriteFailsWhenTheControllerKeepsOtherValuesOrStaysSilent) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  {
    // Each block has a controller of its own on the same device; the scope removes this one before
    // the silent one takes its place.
    AnsweringController stubborn(device, kOther, AnsweringController::Mode::kKeepsItsOwn);
    const CtlResult result = Write(kExampleDocument);
    EXPECT_EQ(result.exit_code, 74);
    // Every setting that differs is named, not just the first. The on time reads 20 on both sides,
    // since 473 ticks on a strip of 1201 LEDs show as the same 20 s as the 500 ticks written; only
    // the raw bytes, d9 01 against f4 01, tell them apart, so the message adds them.
    EXPECT_EQ(result.err, "brindexctl: " + device.devnode() +
                              " did not keep the settings written:\n"
                              "  led_count: written 300, the controller has 1201\n"
                              "  standby_led_count: written 10, the controller has 3\n"
                              "  on_time_s: written 20, the controller has 20 (bytes f4 01 written, d9 01 read back)\n"
                              "  off_delay_s: written 15, the controller has 3\n"
                              "  sensor_min_signal_s: written 2.12, the controller has 0.08\n"
                              "  photo_min_signal_s: written 10, the controller has 1\n"
                              "  photo_sensitivity: written 999, the controller has 0\n"
                              "  main_colour: written #123456, the controller has #a0b0c0\n"
                              "  standby_colour: written #303000, the controller has #000000\n");
  }
  {
    AnsweringController silent(device, kOther, AnsweringController::Mode::kSilent);
    const CtlResult result =
        Write(kExampleDocument, {"--timeout", "300"});
    // Silence has a status apart from the 74 above: there the controller answered with other
    // values, here it is unknown what it kept.
    EXPECT_EQ(result.exit_code, 75);
    EXPECT_EQ(result.err, "brindexctl: " + device.devnode() +
                              " did not answer within 300 ms when the settings were read back; they were written "
                              "but not verified\n");
    // The message claims that the settings were written, so the first report must be the settings
    // themselves and not a read request.
    EXPECT_EQ(silent.Writes().front(), WriteCommandWith(kExampleSettings));
  }
}

TEST_F(CtlEndToEndTest, SetChangesOneSettingAndKeepsTheRest) {
  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  AnsweringController controller(device, kExampleSettings);
  const CtlResult result = Run({"set", "standby_colour=#FF8000"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // #FF8000 is red FF, green 80 and blue 00, which the controller's order turns into 80 FF 00 at
  // offsets 7 to 9. The other bytes, the main colour at 4 to 6 among them, must go back as they
  // were read.
  Bytes expected = kExampleSettings;
  expected[7] = 0x80;  // green, red, blue
  expected[8] = 0xFF;
  expected[9] = 0x00;
  // Read, read again just before writing, write, read back.
  EXPECT_EQ(controller.Writes(),
            (std::vector<Bytes>{ReadRequest(), ReadRequest(), WriteCommandWith(expected), ReadRequest()}));
}

TEST_F(CtlEndToEndTest, DeviceChoosesTheSecondController) {
  SimulatedHidDevice& first = bus_.PlugController("Tamvero 3.1");
  SimulatedHidDevice& second = bus_.PlugController("Tamvero 3.1");
  AnsweringController one(first, kExampleSettings);
  AnsweringController two(second, kOther);
  CtlResult result = Run({"read", "--device", second.devnode()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Only the second controller holds 1201 LEDs, the first holds 300, so this value shows which of
  // them was read.
  EXPECT_THAT(result.out, HasSubstr("led_count            1201\n"));
  // Restore the first one's backup to the second.
  result = Run({"read", "--json", "-d",
                first.devnode()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The output of the read just above is the standard input of this write. The argument is used
  // before the new result is assigned over it, so the document is still whole while the program
  // runs.
  result = Run({"write", "--device=" + second.devnode(),
                "-"},
               result.out);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(two.Settings(), kExampleSettings);
  // The first controller saw just the request for its own backup; the two runs that named the
  // second must not have touched it.
  EXPECT_EQ(one.Writes(), std::vector<Bytes>{ReadRequest()});
}

TEST_F(CtlEndToEndTest, NoControllerNoAccessAndNoAnswerEachEndAsDocumented) {
  // A device that is no controller is present, so the message has to come from passing it over and
  // not from finding an empty bus.
  bus_.PlugOtherDevice();
  CtlResult result = Run({"read"});
  EXPECT_EQ(result.exit_code, 69);
  EXPECT_EQ(result.err, "brindexctl: no controller found\n");

  SimulatedHidDevice& device = bus_.PlugController("Tamvero 3.1");
  {
    // The timeout is short to keep the test quick, and the message must repeat the value given.
    AnsweringController silent(device, kExampleSettings, AnsweringController::Mode::kSilent);
    result = Run({"read", "--timeout", "300"});
    EXPECT_EQ(result.exit_code, 75);
    EXPECT_EQ(result.err, "brindexctl: " + device.devnode() + " did not answer within 300 ms\n");
  }

  // The node stays in place and only opening it is refused, so read must end with 77 and the
  // advice about the udev rule, not with the 69 of a missing controller.
  bus_.DenyAccess(device);
  result = RunBrindexctl({{"read"}, {}, true});
  EXPECT_EQ(result.exit_code, 77);
  EXPECT_EQ(result.err, "brindexctl: cannot open " + device.devnode() +
                            ": Permission denied\n"
                            "brindexctl: Access to the controller comes from the installed udev rule "
                            "(60-brindex.rules): unplug the controller and plug it in again.\n");
  result = RunBrindexctl({{"list"}, {}, true});
  // For list a controller that cannot be opened is still a result: it keeps its line, with the
  // reason in the access column.
  EXPECT_EQ(result.out, device.devnode() + "\tTamvero 3.1\tphoto sensor: yes\taccess: denied (Permission denied)\n");
}

}  // namespace
}  // namespace brindex::testing
