// The link over the layer and a scripted bus: binding, removal, the
// photo-sensor controls, sending, received answers and unopenable controllers.

#include <memory>
#include <optional>

#include "controller_fixture.h"
#include "device/device_link.h"
#include "protocol/settings_conversion.h"
#include "support/recording_view.h"

namespace brindex::testing {
namespace {

using ::testing::ElementsAre;

// A 64-byte answer whose fields are all set, so a decode that read the wrong
// bytes would give other values.
std::vector<std::uint8_t> SampleAnswer() {
  std::vector<std::uint8_t> answer(64);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<std::uint8_t>(0x11 + 7 * i);
  answer[0] = kReadCommand;
  return answer;
}

class LinkTest : public ControllerTest {
 protected:
  // A controller created with the link's events in place, as the program
  // starts, after its first scan.
  // `sleep_ms`: the reading threads' pause after a failed read, if not the
  // layer's default.
  void Begin(int sleep_ms = 0) {
    controller = std::make_unique<HidDeviceController>(bus->MakeBackend());
    controller->SetFollowUpScanDelay(kQuickFollowUpMs);
    if (sleep_ms > 0) controller->SetDevThreadSleepTime(sleep_ms);
    link = std::make_unique<DeviceLink>(*controller, view);
    link->ConnectEvents();
    ASSERT_TRUE(RunEventsUntil([this] { return bus->ListCount() == 1; }));
  }
  std::string BoundPath() const { return link->ActiveDevice() ? link->ActiveDevice()->Path() : "none"; }

  static constexpr int kQuickSleepMs = 5;
  RecordingView view;
  std::unique_ptr<DeviceLink> link;
};

TEST_F(LinkTest, FirstScanBindsTheFirstControllerAndSetsThePhotoControls) {
  struct Case {
    std::u16string product;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {u"Tamvero 3.1", {"lamp on", "photo on"}},
      {u"Tamvero 3", {"lamp on"}},
      {u"Tamvero 30 v3.0", {"lamp on", "photo on"}},
      {u"tamvero 3.1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product.begin(), c.product.end()));
    bus = std::make_shared<FakeHidBus>();
    view = RecordingView{};
    bus->Plug("/kbd", u"Keyboard");
    bus->Plug("/ctl", c.product);
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_EQ(view.calls, c.calls);
    EXPECT_EQ(BoundPath(), c.calls.empty() ? "none" : "/ctl");
    link.reset();
    controller.reset();
  }
}

TEST_F(LinkTest, ProductStringsAreCutTo254UnitsThenRecognisedByTheRulesAlone) {
  const std::u16string pad(240, u'x');
  struct Case {
    const char* what;
    std::u16string product;
    bool bound;
    bool photo;
  };
  const Case cases[] = {
      {"empty", u"", false, false},
      {"254 units ending in the marker's digit", pad + u"xxxTamvero 3.1", true, true},
      {"cut after the marker", pad + u"xxxxTamvero 3.1", true, true},
      {"cut before the marker", pad + u"xxxxxTamvero 3.1", true, false},
      {"cut inside the name", pad + u"xxxxxxTamvero 3.1", false, false},
      {"cut between a surrogate pair", pad + u"xxxxxxxxxxxxx\xD83D\xDCA1", false, false},
      {"unpaired surrogates around the name", u"\xDC00Tamvero 3\xD800", true, false},
      {"non-ASCII after the name", u"Tamvero 3.1 \u041B\u0435\u0441\u0442\u043D\u0438\u0446\u0430", true, true},
      {"fullwidth name", u"\uFF34\uFF41\uFF4D\uFF56\uFF45\uFF52\uFF4F\u3000\uFF13.1", false, false},
      {"Cyrillic a and o", u"T\u0430mver\u043E 3.1", false, false},
      {"no-break space", u"Tamvero\u00A03.1", false, false},
      {"a unit whose low byte is '3'", u"Tamvero \u0133.1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bus = std::make_shared<FakeHidBus>();
    view = RecordingView{};
    bus->Plug("/dev/hidraw0", c.product);
    ASSERT_NO_FATAL_FAILURE(Begin());
    EXPECT_EQ(BoundPath(), c.bound ? "/dev/hidraw0" : "none");
    EXPECT_EQ(view.photo_controls, c.photo);
    const HidDevice& device = controller->DeviceAt(0);
    EXPECT_EQ(device.ProductString(), c.product.substr(0, 254));
    // Reports count only from a device the rules recognise.
    link->RXData(controller->DeviceAt(0), 0, SampleAnswer().data(), 64);
    EXPECT_EQ(view.shown.size(), c.bound ? 1u : 0u);
    link.reset();
    controller.reset();
  }
}

TEST_F(LinkTest, OfTwoControllersTheFirstIsBoundAndTheOtherOnlyAtTheNextArrival) {
  bus->Plug("/one", u"Tamvero 3.1");
  bus->Plug("/two", u"Tamvero 3");
  ASSERT_NO_FATAL_FAILURE(Begin());
  EXPECT_EQ(BoundPath(), "/one");
  EXPECT_FALSE(controller->DeviceAt(1).IsCheckedOut());

  bus->Unplug("/one");
  ASSERT_NO_FATAL_FAILURE(NoticeAndSettle());
  EXPECT_EQ(BoundPath(), "none");
  EXPECT_THAT(view.calls, ElementsAre("lamp on", "photo on", "lamp off", "photo off"));

  bus->Plug("/mouse", u"Mouse");
  bus->NotifyChange();
  EXPECT_EQ(BoundPath(), "/two");
  EXPECT_TRUE(view.lamp);
  EXPECT_FALSE(view.photo_controls);
}

TEST_F(LinkTest, OtherDevicesComingAndGoingChangeNothingWhileBound) {
  bus->Plug("/ctl", u"Tamvero 3.1");
  bus->Plug("/kbd", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Begin());
  const auto calls = view.calls;
  bus->Unplug("/kbd");
  bus->Plug("/mouse", u"Mouse");
  bus->Plug("/ctl2", u"Tamvero 3");
  ASSERT_NO_FATAL_FAILURE(NoticeAndSettle());
  EXPECT_EQ(view.calls, calls);
  EXPECT_EQ(BoundPath(), "/ctl");
}

TEST_F(LinkTest, ReplugBindsANewObjectAndRepeatedRemovalsOfTheOldOneChangeNothing) {
  bus->Plug("/ctl", u"Tamvero 3.1");
  ASSERT_NO_FATAL_FAILURE(Begin());
  HidDevice* first = link->ActiveDevice();
  ASSERT_NE(first, nullptr);

  bus->Unplug("/ctl");
  bus->NotifyChange();
  EXPECT_EQ(BoundPath(), "none");
  bus->Plug("/ctl", u"Tamvero 3.1");
  bus->NotifyChange();
  ASSERT_NE(link->ActiveDevice(), nullptr);
  EXPECT_NE(link->ActiveDevice(), first);

  const auto calls = view.calls;
  ASSERT_NO_FATAL_FAILURE(NoticeAndSettle());  // the old object is reported removed again
  EXPECT_EQ(view.calls, calls);
  EXPECT_THAT(calls, ElementsAre("lamp on", "photo on", "lamp off", "photo off", "lamp on", "photo on"));
}

// The bound controller goes and a keyboard is given its node before any scan
// has seen it: a command must not reach the keyboard, and the scan that
// follows unbinds.
TEST_F(LinkTest, ADeviceGivenTheBoundNodeGetsNothingAndTheScanUnbinds) {
  bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
  Begin();
  HidDevice* bound = link->ActiveDevice();
  ASSERT_NE(bound, nullptr);
  ReportBytes request{};
  BuildReadRequest(request);

  bus->Unplug("/dev/hidraw0");
  bus->Plug("/dev/hidraw0", u"Keyboard");
  link->SendData(request);
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());

  bus->NotifyChange();
  EXPECT_EQ(BoundPath(), "none");
  EXPECT_THAT(view.calls, ElementsAre("lamp on", "photo on", "lamp off", "photo off"));
  link->SendData(request);
  EXPECT_TRUE(bus->Writes("/dev/hidraw0").empty());
  EXPECT_EQ(bus->OpenHandles("/dev/hidraw0"), 0);

  // A controller given the node next is bound to a new object and reached.
  bus->Unplug("/dev/hidraw0");
  bus->Plug("/dev/hidraw0", u"Tamvero 3");
  bus->NotifyChange();
  ASSERT_NE(link->ActiveDevice(), nullptr);
  EXPECT_NE(link->ActiveDevice(), bound);
  link->SendData(request);
  EXPECT_EQ(bus->Writes("/dev/hidraw0").size(), 1u);
}

TEST_F(LinkTest, SendDataWritesAll65BytesToTheBoundDeviceOnly) {
  ReportBytes report{};
  for (std::size_t i = 0; i < report.size(); ++i) report[i] = static_cast<std::uint8_t>(i);
  bus->Plug("/kbd", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Begin());
  link->SendData(report);
  EXPECT_TRUE(bus->Writes("/kbd").empty());

  bus->Plug("/ctl", u"Tamvero 3");
  bus->NotifyChange();
  link->SendData(report);
  EXPECT_THAT(bus->Writes("/ctl"), ElementsAre(std::vector<std::uint8_t>(report.begin(), report.end())));
}

TEST_F(LinkTest, AnAnswerFromTheControllerReachesTheDecode) {
  bus->Plug("/ctl", u"Tamvero 3.1");
  ASSERT_NO_FATAL_FAILURE(Begin());
  const auto answer = SampleAnswer();
  bus->QueueInput("/ctl", answer);
  ASSERT_TRUE(RunEventsUntil([&] { return !view.shown.empty(); }));
  EXPECT_EQ(view.shown.front(), DecodeSettingsReport(answer.data(), answer.size()));
}

TEST_F(LinkTest, RXDataTakesOnlyControllerReportsOfAtLeast32Bytes) {
  bus->Plug("/ctl", u"Tamvero 3");
  bus->Plug("/kbd", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Begin());
  HidDevice& ctl = controller->DeviceAt(0);
  HidDevice& kbd = controller->DeviceAt(1);
  const auto sample = SampleAnswer();

  struct Case {
    const char* what;
    HidDevice& device;
    std::size_t size;
    bool decoded;
  };
  for (const Case& c : {Case{"31 bytes", ctl, 31, false}, Case{"32 bytes", ctl, 32, true},
                        Case{"longer than the report", ctl, 300, true},
                        Case{"foreign device", kbd, 64, false}}) {
    SCOPED_TRACE(c.what);
    view.shown.clear();
    // Exactly `size` bytes on the heap, so a read past them is caught.
    auto data = std::make_unique<std::uint8_t[]>(c.size);
    for (std::size_t i = 0; i < c.size; ++i) data[i] = sample[i % sample.size()];
    link->RXData(c.device, 0, data.get(), static_cast<std::uint16_t>(c.size));
    ASSERT_EQ(view.shown.size(), c.decoded ? 1u : 0u);
    if (c.decoded) {
      EXPECT_EQ(view.shown.front(), DecodeSettingsReport(data.get(), c.size));
    }
  }
}

TEST_F(LinkTest, ReadErrorsMarkTheCaptionForControllersOnly) {
  bus->Plug("/kbd", u"Keyboard");
  bus->Plug("/ctl", u"Tamvero 3");
  ASSERT_NO_FATAL_FAILURE(Begin());
  link->HidControllerDeviceDataError(controller->DeviceAt(0), 5);
  EXPECT_EQ(view.error_captions, 0);
  // A failing read on the bound device goes through the layer.
  bus->QueueReadError("/ctl", 5);
  ASSERT_TRUE(RunEventsUntil([&] { return view.error_captions > 0; }));
  EXPECT_TRUE(view.lamp);
}

TEST_F(LinkTest, AnUnopenableControllerIsNotBoundAndThePassGoesOn) {
  bus->Plug("/locked", u"Tamvero 3.1");
  bus->Plug("/open", u"Tamvero 3");
  bus->SetOpenError("/locked", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  ASSERT_NO_FATAL_FAILURE(Begin());
  EXPECT_EQ(BoundPath(), "/open");
  EXPECT_EQ(view.access_problem, "");
  EXPECT_FALSE(view.photo_controls);
}

// Whether an unopenable controller was met on the way to the bound one
// makes no difference: its removal leaves the window unbound until the next
// arrival.
TEST_F(LinkTest, RemovalStartsNoPassWhateverElseIsListed) {
  for (const bool locked_listed : {false, true}) {
    SCOPED_TRACE(locked_listed ? "an unopenable controller listed first" : "no unopenable controller");
    bus = std::make_shared<FakeHidBus>();
    view = RecordingView{};
    if (locked_listed) {
      bus->Plug("/locked", u"Tamvero 3.1");
      bus->SetOpenError("/locked", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
    }
    bus->Plug("/one", u"Tamvero 3.1");
    bus->Plug("/two", u"Tamvero 3");
    Begin();
    ASSERT_EQ(BoundPath(), "/one");

    bus->Unplug("/one");
    NoticeAndSettle();
    EXPECT_EQ(BoundPath(), "none");
    EXPECT_FALSE(view.lamp);

    bus->Plug("/mouse", u"Mouse");
    bus->NotifyChange();
    EXPECT_EQ(BoundPath(), "/two");
    link.reset();
    controller.reset();
  }
}

// A failed read is no unplug, however many come: the binding, the lamp and
// the reading stay, and only a read that finds the device gone ends them,
// at once and without waiting for the system's notice.
TEST_F(LinkTest, ReadErrorsKeepTheBindingAndOnlyAGoneDeviceEndsIt) {
  bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
  Begin(kQuickSleepMs);
  HidDevice* bound = link->ActiveDevice();
  ASSERT_NE(bound, nullptr);

  for (int i = 0; i < 20; ++i) bus->QueueReadError("/dev/hidraw0", 5);
  bus->QueueInput("/dev/hidraw0", SampleAnswer());
  ASSERT_TRUE(RunEventsUntil([&] { return !view.shown.empty(); }));
  EXPECT_EQ(view.error_captions, 20);
  EXPECT_EQ(link->ActiveDevice(), bound);
  EXPECT_TRUE(bound->IsPluggedIn());
  EXPECT_THAT(view.calls, ElementsAre("lamp on", "photo on"));
  ReportBytes request{};
  BuildReadRequest(request);
  link->SendData(request);
  EXPECT_EQ(bus->Writes("/dev/hidraw0").size(), 1u);

  bus->Unplug("/dev/hidraw0");
  ASSERT_TRUE(RunEventsUntil([&] { return !view.lamp; }));
  EXPECT_EQ(BoundPath(), "none");
  EXPECT_THAT(view.calls, ElementsAre("lamp on", "photo on", "lamp off", "photo off"));
}

// Read errors on the bound controller neither hand the binding to the next
// one nor take the photo-sensor controls away, also after the scans of a
// later notice.
TEST_F(LinkTest, ReadErrorsLeaveTheBindingWithTheControllerThatHasThem) {
  bus->Plug("/a", u"Tamvero 3.1");
  bus->Plug("/b", u"Tamvero 3");
  Begin(kQuickSleepMs);
  ASSERT_EQ(BoundPath(), "/a");
  bus->QueueReadError("/a", 5);
  bus->QueueReadError("/a", 5);
  ASSERT_TRUE(RunEventsUntil([&] { return view.error_captions == 2; }));
  NoticeAndSettle();
  EXPECT_EQ(BoundPath(), "/a");
  EXPECT_TRUE(view.photo_controls);
  EXPECT_THAT(view.calls, ElementsAre("lamp on", "photo on"));
  EXPECT_EQ(bus->OpenHandles("/b"), 0);
}

TEST_F(LinkTest, AnUnopenableControllerIsTriedAgainAfterANotice) {
  bus->Plug("/ctl", u"Tamvero 3.1");
  bus->SetOpenError("/ctl", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  ASSERT_NO_FATAL_FAILURE(Begin());
  EXPECT_EQ(BoundPath(), "none");
  EXPECT_FALSE(view.lamp);
  EXPECT_EQ(view.access_problem, "Permission denied");

  // The permission comes later; a notice that changes nothing in the list
  // (or the follow-up scan after it) binds it.
  bus->SetOpenError("/ctl", {});
  bus->NotifyChange();
  EXPECT_EQ(BoundPath(), "/ctl");
  EXPECT_TRUE(view.lamp);
  EXPECT_EQ(view.access_problem, "");
}

TEST_F(LinkTest, AControllerNotReadyAtItsNoticeIsBoundByTheFollowUpScan) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  bus->Plug("/ctl", u"Tamvero 3");
  bus->SetOpenError("/ctl", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  bus->NotifyChange();
  EXPECT_EQ(BoundPath(), "none");
  bus->SetOpenError("/ctl", {});  // the system has set the node up meanwhile
  ASSERT_TRUE(RunEventsUntil([&] { return view.lamp; }));
  EXPECT_EQ(BoundPath(), "/ctl");
}

}  // namespace
}  // namespace brindex::testing
