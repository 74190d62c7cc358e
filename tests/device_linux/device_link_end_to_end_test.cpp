// The device link over the real HID access layer, hidraw and libudev, with
// simulated controllers coming and going.

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <string>

#include "device/hid_read_thread.h"
#include "process_footprint.h"
#include "real_path_link_test.h"

namespace brindex::testing {
namespace {

using DeviceLinkEndToEndTest = RealPathLinkTest;

TEST_F(DeviceLinkEndToEndTest, AControllerPluggedAfterStartIsBoundAndTalks) {
  Link();
  ASSERT_TRUE(RunEventsUntil([&] { return *listings_ >= 1; }));
  EXPECT_FALSE(view_.lamp);

  SimulatedHidDevice& controller = bus_.PlugController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_TRUE(view_.photo_controls);
  EXPECT_EQ(BoundPath(), controller.devnode());

  SendReadRequest();
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), ReadRequest());
  EXPECT_FALSE(controller.HasUnreadWrites());

  controller.InjectInputReport(AnswerWith(kExampleSettings));
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.shown.empty(); }));
  ASSERT_EQ(view_.shown.size(), 1u);
  EXPECT_EQ(view_.shown[0].LEDs_all, 300);
  EXPECT_EQ(view_.shown[0].MainColorValue, 0x563412u);
}

TEST_F(DeviceLinkEndToEndTest, UnplugUnbindsAndEndsTheReading) {
  SimulatedHidDevice& plugged = bus_.PlugController("Tamvero 3.1");
  Link();
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  HidDevice* first = link_->ActiveDevice();

  bus_.Unplug(plugged);
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.lamp; }));
  EXPECT_EQ(link_->ActiveDevice(), nullptr);
  EXPECT_FALSE(view_.photo_controls);
  EXPECT_FALSE(first->IsPluggedIn());
  // A reading thread still running on the dead handle would keep reporting
  // read errors, one per pause: the thread ends, and what it reported
  // before it ended is all there is.
  ASSERT_TRUE(RunEventsUntil([] { return ProcessFootprint::ThreadsNamed(HidReadThread::kThreadName) == 0; }));
  QCoreApplication::processEvents();
  const int errors = view_.error_captions;
  EXPECT_LE(errors, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.error_captions, errors);

  // Plugged in again on the same node: a new object is bound and reads.
  SimulatedHidDevice& again = bus_.PlugController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_NE(link_->ActiveDevice(), first);
  EXPECT_EQ(BoundPath(), again.devnode());
  again.InjectInputReport(AnswerWith(kExampleSettings));
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.shown.empty(); }));
  EXPECT_EQ(view_.shown.size(), 1u);
}

TEST_F(DeviceLinkEndToEndTest, ASecondControllerIsBoundOnlyAtTheNextArrival) {
  SimulatedHidDevice& first = bus_.PlugController("Tamvero 3.1");
  SimulatedHidDevice& second = bus_.PlugController("Tamvero 3");
  const std::string second_path = second.devnode();
  Link();
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_EQ(BoundPath(), first.devnode());

  const int rescans = rescans_;
  bus_.Unplug(first);
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.lamp; }));
  // The removal's scan and its follow-up have both run, and neither bound
  // the controller still plugged in.
  ASSERT_NO_FATAL_FAILURE(WaitForRescans(rescans + 2));
  EXPECT_FALSE(view_.lamp);
  EXPECT_EQ(link_->ActiveDevice(), nullptr);

  bus_.PlugOtherDevice();
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_EQ(BoundPath(), second_path);
  EXPECT_FALSE(view_.photo_controls) << "\"Tamvero 3\" has no photo sensor";
  SendReadRequest();
  EXPECT_EQ(second.TakeWrittenBytes(65, 5000), ReadRequest());
}

TEST_F(DeviceLinkEndToEndTest, AnUnopenableControllerIsNotBound) {
  bus_.PlugUnopenableController("Tamvero 3.1");
  Link();
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.access_problem.empty(); }));
  EXPECT_EQ(view_.access_problem, std::strerror(ENOENT));
  // No notice came, so no other scan is due: the first one had the last word.
  EXPECT_EQ(*listings_, 1);
  EXPECT_EQ(rescans_, 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view_.lamp);
  EXPECT_EQ(link_->ActiveDevice(), nullptr);
  SendReadRequest();  // nothing bound: nothing to send, nothing to crash
}

TEST_F(DeviceLinkEndToEndTest, ANodeThatBecomesReadyAfterItsArrivalIsBoundWithoutAReplug) {
  Link();
  controller_->SetFollowUpScanDelay(300);
  ASSERT_TRUE(RunEventsUntil([&] { return *listings_ >= 1; }));
  SimulatedHidDevice& controller = bus_.PlugUnopenableController("Tamvero 3.1");
  ASSERT_TRUE(RunEventsUntil([&] { return !view_.access_problem.empty(); }));
  EXPECT_FALSE(view_.lamp);

  bus_.MakeOpenable(controller);  // no uevent: only the follow-up scan can see it
  ASSERT_TRUE(RunEventsUntil([&] { return view_.lamp; }));
  EXPECT_TRUE(view_.access_problem.empty());
  SendReadRequest();
  EXPECT_EQ(controller.TakeWrittenBytes(65, 5000), ReadRequest());
}

}  // namespace
}  // namespace brindex::testing
