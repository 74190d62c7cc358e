// Scans, the device list, enumeration and check-out.

#include <QTimer>

#include <string>

#include "controller_fixture.h"

namespace brindex::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(ControllerTest, FirstScanWaitsForTheEventLoopAndReportsInListedOrder) {
  bus->Plug("/a", u"Keyboard");
  bus->Plug("/b", u"Tamvero 3.1");
  bus->Plug("/c", u"Mouse");
  controller = std::make_unique<HidDeviceController>(bus->MakeBackend());
  // Constructing the controller lists nothing; the first scan runs from the event loop. That gap
  // lets a caller set its handlers after construction and still hear of the devices already
  // plugged in.
  EXPECT_EQ(bus->ListCount(), 0);
  controller->OnArrival = [this](HidDevice& device) {
    // The arriving object is in the list already, at the end.
    EXPECT_EQ(&controller->DeviceAt(controller->DeviceCount() - 1), &device);
    log.push_back("+" + device.Path());
  };
  ASSERT_TRUE(RunEventsUntil([this] { return bus->ListCount() == 1; }));
  EXPECT_THAT(log, ElementsAre("+/a", "+/b", "+/c"));
  EXPECT_THAT(ListedPaths(), ElementsAre("/a", "/b", "/c"));
}

TEST_F(ControllerTest, ScanReportsRemovalsLastToFirstThenArrivals) {
  for (const char* path : {"/a", "/b", "/c", "/d"}) bus->Plug(path, u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Start());
  log.clear();
  // "/c" sits at index 2 now and at index 1 once "/b" is gone. The pointer must survive that
  // shift: a removal moves positions, not the objects that stay.
  HidDevice* kept = &controller->DeviceAt(2);
  bus->Unplug("/b");
  bus->Unplug("/d");
  bus->Plug("/e", u"Mouse");
  bus->Plug("/f", u"Mouse");
  bus->NotifyChange();
  // Going from the back keeps the indexes of entries not yet visited valid: dropping "/d" at 3
  // leaves "/b" at 1. Arrivals come last, so new entries are appended to a list already cleared of
  // the old ones.
  EXPECT_THAT(log, ElementsAre("-/d", "-/b", "+/e", "+/f"));
  EXPECT_THAT(ListedPaths(), ElementsAre("/a", "/c", "/e", "/f"));
  EXPECT_EQ(&controller->DeviceAt(1), kept);
}

TEST_F(ControllerTest, CheckedOutObjectStaysUntilShutDownAndIsReportedRemovedEachScan) {
  bus->Plug("/a", u"Keyboard");
  bus->Plug("/b", u"Tamvero 3");
  ASSERT_NO_FATAL_FAILURE(Start());
  HidDevice* lent = CheckOut(1);
  ASSERT_NE(lent, nullptr);
  log.clear();

  bus->Unplug("/b");
  bus->NotifyChange();
  bus->NotifyChange();
  // One unplug, two scans, two reports: a lent object cannot be dropped from the list, so the next
  // scan finds it missing again. Removal handlers must therefore cope with repeats for the same
  // object.
  EXPECT_THAT(log, ElementsAre("-/b", "-/b"));
  ASSERT_EQ(controller->DeviceCount(), 2);
  EXPECT_EQ(&controller->DeviceAt(1), lent);
  EXPECT_FALSE(lent->IsPluggedIn());
  EXPECT_EQ(lent->ProductString(), u"Tamvero 3");

  // Plugged again under the same path: a new object beside the old one.
  log.clear();
  bus->Plug("/b", u"Tamvero 3");
  bus->NotifyChange();
  // The old object is not revived by its path coming back. It is reported removed once more at
  // index 1, while the new plug gets its own object at index 2.
  EXPECT_THAT(log, ElementsAre("-/b", "+/b"));
  ASSERT_EQ(controller->DeviceCount(), 3);
  EXPECT_NE(&controller->DeviceAt(2), lent);
  EXPECT_TRUE(controller->DeviceAt(2).IsPluggedIn());
}

TEST_F(ControllerTest, EnumerationOffersPresentDevicesInOrderUntilFalse) {
  for (const char* path : {"/a", "/b", "/c", "/d"}) bus->Plug(path, u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Start());
  // Being lent is what keeps "/b" in the list after the unplug; otherwise it would be dropped and
  // "/c" would move up to index 1.
  ASSERT_NE(CheckOut(1), nullptr);
  bus->Unplug("/b");
  bus->NotifyChange();  // "/b" stays listed, marked removed

  std::vector<std::pair<std::string, int>> offered;
  controller->OnEnumerate = [&](HidDevice& device, int index) {
    offered.emplace_back(device.Path(), index);
    return true;
  };
  controller->Enumerate();
  // The index is the position in the list, not a count of offers: "/c" is offered second but with
  // 2, because the removed "/b" still occupies 1. It can thus be passed on to CheckOutByIndex.
  EXPECT_THAT(offered, ElementsAre(std::pair<std::string, int>{"/a", 0}, std::pair<std::string, int>{"/c", 2},
                                   std::pair<std::string, int>{"/d", 3}));

  offered.clear();
  controller->OnEnumerate = [&](HidDevice& device, int index) {
    offered.emplace_back(device.Path(), index);
    // Returning false ends the enumeration after the current device, so "/a" and "/c" are offered
    // and "/d" is not.
    return device.Path() != "/c";
  };
  controller->Enumerate();
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered.back().first, "/c");
}

TEST_F(ControllerTest, CheckOutSetsThePlaceToNoneFirstAndRefusesWhatItCannotLend) {
  bus->Plug("/a", u"Tamvero 3");
  bus->Plug("/b", u"Tamvero 3");
  bus->SetOpenError("/b", OpenFailure{OpenFailure::Kind::kAccessDenied, "Permission denied"});
  ASSERT_NO_FATAL_FAILURE(Start());
  HidDevice* place = &controller->DeviceAt(0);

  struct Case {
    const char* what;
    int index;
    const char* open_error;
  };
  for (const Case& c : {Case{"below the list", -1, ""}, Case{"past the list", 2, ""},
                        Case{"cannot be opened", 1, "Permission denied"}}) {
    // Each refusal leaves the pointer null, so it is aimed at a real object again; otherwise the
    // null check below would pass even if the call left the pointer alone.
    place = &controller->DeviceAt(0);
    EXPECT_FALSE(controller->CheckOutByIndex(place, c.index)) << c.what;
    EXPECT_EQ(place, nullptr) << c.what;
    // A bad index is refused without an open error. The text is filled when opening itself fails,
    // which lets a caller tell the user about "Permission denied" and stay silent on the rest.
    EXPECT_EQ(controller->OpenError().text, c.open_error) << c.what;
    EXPECT_EQ(controller->OpenError().Failed(), c.open_error[0] != '\0') << c.what;
  }

  ASSERT_TRUE(controller->CheckOutByIndex(place, 0));
  EXPECT_TRUE(controller->DeviceAt(0).IsCheckedOut());
  // The device is plugged in and was opened a moment ago, so the refusal comes from its being lent
  // already. A caller that passes its own pointer to the lent device loses it here, as the place
  // is cleared on this path too.
  EXPECT_FALSE(controller->CheckOutByIndex(place, 0)) << "lent once only";
  EXPECT_EQ(place, nullptr);

  // Opening is tried afresh on every check-out.
  bus->SetOpenError("/b", {});
  EXPECT_TRUE(controller->CheckOutByIndex(place, 1));
  EXPECT_EQ(controller->OpenError().text, "");
  EXPECT_FALSE(controller->OpenError().Failed());
}

// A node freed by one device can be given to the next before a scan runs:
// the path is listed throughout, under another identity.
TEST_F(ControllerTest, APathListedUnderANewIdentityIsARemovalAndAnArrival) {
  bus->Plug("/a", u"Tamvero 3.1");
  bus->Plug("/b", u"Mouse");
  Start();
  HidDevice* lent = CheckOut(0);
  ASSERT_NE(lent, nullptr);
  HidDevice* mouse = &controller->DeviceAt(1);
  log.clear();

  // No notice comes between the unplug and the plug, so the scan sees "/a" in both listings and
  // has just the identity to tell the two devices apart.
  bus->Unplug("/a");
  bus->Plug("/a", u"Keyboard");
  bus->NotifyChange();
  EXPECT_THAT(log, ElementsAre("-/a", "+/a"));
  EXPECT_FALSE(lent->IsPluggedIn());
  ASSERT_EQ(controller->DeviceCount(), 3);
  // The lent object keeps index 0 and the mouse index 1; the keyboard is appended at 2 rather than
  // taking over the place of the old "/a".
  EXPECT_EQ(&controller->DeviceAt(1), mouse);
  EXPECT_EQ(controller->DeviceAt(2).ProductString(), u"Keyboard");
  EXPECT_NE(controller->DeviceAt(2).Identity(), lent->Identity());
}

TEST_F(ControllerTest, CheckOutRefusesAPathGivenToAnotherPlugSinceTheListing) {
  bus->Plug("/a", u"Tamvero 3.1");
  Start();
  // Without a notice the list still describes the old plug, so the check-out itself has to find
  // that the path changed hands, and must leave no handle open on the keyboard.
  bus->Unplug("/a");
  bus->Plug("/a", u"Keyboard");
  HidDevice* place = nullptr;
  EXPECT_FALSE(controller->CheckOutByIndex(place, 0));
  EXPECT_EQ(place, nullptr);
  EXPECT_FALSE(controller->OpenError().Failed()) << "nothing for the user to fix: the next scan sorts it out";
  EXPECT_EQ(bus->OpenHandles("/a"), 0);
  EXPECT_FALSE(controller->DeviceAt(0).IsCheckedOut());
}

TEST_F(ControllerTest, CheckOutRefusesARemovedObject) {
  bus->Plug("/a", u"Tamvero 3");
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NE(CheckOut(0), nullptr);
  bus->Unplug("/a");
  bus->NotifyChange();
  bus->Plug("/a", u"Tamvero 3");  // the path now names another device
  bus->NotifyChange();
  HidDevice* place = nullptr;
  ASSERT_EQ(controller->DeviceCount(), 2);
  // Index 0 is the old object and index 1 the new one. The shared path could be opened again, so
  // the refusal must rest on the object's removed state, not on a failing open.
  EXPECT_FALSE(controller->CheckOutByIndex(place, 0));
  EXPECT_EQ(bus->OpenHandles("/a"), 0);
}

TEST_F(ControllerTest, ProductStringIsCutTo254UnitsAndKeptAfterRemoval) {
  const std::u16string longest(254, u'x');
  // 254 + 2 = 256 units, so the cut drops exactly "yz".
  bus->Plug("/a", longest + u"yz");
  bus->Plug("/b", u"");
  ASSERT_NO_FATAL_FAILURE(Start());
  HidDevice* lent = CheckOut(0);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(controller->DeviceAt(1).ProductString(), u"");
  bus->Unplug("/a");
  bus->NotifyChange();
  EXPECT_EQ(lent->ProductString(), longest);
}

TEST_F(ControllerTest, ANoticeDuringAScanIsDropped) {
  bus->Plug("/a", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Start());
  bus->Plug("/b", u"Mouse");
  controller->OnArrival = [this](HidDevice& device) {
    log.push_back("+" + device.Path());
    const int listed = bus->ListCount();
    bus->NotifyChange();
    // Both ways into a scan are tried from inside one, a notice and a direct call; an unchanged
    // listing count shows that neither got through.
    controller->Scan();
    EXPECT_EQ(bus->ListCount(), listed) << "a scan ran inside a scan";
  };
  bus->NotifyChange();
  // "+/a" stems from the start, as the log is not cleared here. "/b" appears once, so the nested
  // attempts did not report it again.
  EXPECT_THAT(log, ElementsAre("+/a", "+/b"));
}

TEST_F(ControllerTest, EachBurstOfNoticesGetsOneFollowUpScan) {
  int rescans = 0;
  ASSERT_NO_FATAL_FAILURE(Start());
  controller->OnRescanned = [&] { ++rescans; };
  const int listed = bus->ListCount();
  for (int i = 0; i < 3; ++i) bus->NotifyChange();
  // The notices scan synchronously: three scans are done before the event loop has run at all.
  EXPECT_EQ(rescans, 3);
  // A node that was not listed yet at its notice is still found.
  bus->Plug("/late", u"Tamvero 3");
  // The plug came without a notice, so it takes the pending follow-up scan to find it.
  ASSERT_TRUE(RunEventsUntil([&] { return controller->DeviceCount() == 1; }));
  // A timer started now comes due after every follow-up that the notices
  // can have started, however long the machine holds the loop up.
  bool later_timer_due = false;
  QTimer::singleShot(2 * kQuickFollowUpMs, Qt::PreciseTimer, [&] { later_timer_due = true; });
  ASSERT_TRUE(RunEventsUntil([&] { return later_timer_due; }));
  // Three scans at the notices plus one shared follow-up make 4; a follow-up per notice would have
  // made 6.
  EXPECT_EQ(bus->ListCount(), listed + 4);
  EXPECT_EQ(rescans, 4);
  EXPECT_THAT(log, ElementsAre("+/late"));
}

TEST_F(ControllerTest, ShutDownReportsNothingAndClosesEveryHandle) {
  bus->Plug("/a", u"Tamvero 3");
  bus->Plug("/b", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Start());
  HidDevice* lent = CheckOut(0);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(bus->OpenHandles("/a"), 2);  // the reading handle and the write handle
  // The temporary vector lives until the call returns, so the pointer is valid throughout. The
  // write uses the handle opened at check-out, hence still 2 handles afterwards.
  ASSERT_TRUE(lent->Write(std::vector<std::uint8_t>(65, 1).data(), 65));
  EXPECT_EQ(bus->OpenHandles("/a"), 2);
  log.clear();
  // Both devices are still listed, yet destruction must not call the removal handler for them.
  controller.reset();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(bus->OpenHandles("/a"), 0);
}

TEST_F(ControllerTest, ScanMatchesByPathWithoutReopeningAnything) {
  bus->Plug("/a", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Start());
  // Listing a device leaves no handle open on it; handles are held from check-out on.
  EXPECT_EQ(bus->OpenHandles("/a"), 0);
  log.clear();
  bus->NotifyChange();
  EXPECT_TRUE(log.empty());
}

// A listing that fails (out of file descriptors, say) tells nothing about
// what is plugged in: it removes nothing, and is tried again without a
// further notice.
TEST_F(ControllerTest, AFailedListingChangesNothingAndIsTriedAgain) {
  bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
  bus->Plug("/dev/hidraw1", u"Keyboard");
  ASSERT_NO_FATAL_FAILURE(Start());
  HidDevice* lent = CheckOut(0);
  ASSERT_NE(lent, nullptr);
  log.clear();

  bus->FailListings("Too many open files");
  const int listed = bus->ListCount();
  bus->NotifyChange();
  // A notice normally brings two listings, its own and the follow-up. Waiting for a third proves
  // that a failed listing leads to further tries.
  ASSERT_TRUE(RunEventsUntil([&] { return bus->ListCount() >= listed + 3; }));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(lent->IsPluggedIn());
  EXPECT_THAT(ListedPaths(), ElementsAre("/dev/hidraw0", "/dev/hidraw1"));

  // Once listings work again, the retry brings the list up to date.
  bus->Unplug("/dev/hidraw1");
  bus->FailListings("");
  // No notice follows the unplug, so a retry has to find it. "/dev/hidraw0" is matched to the same
  // lent object as before, untouched by the failed listings.
  ASSERT_TRUE(RunEventsUntil([&] { return log.size() == 1; }));
  EXPECT_THAT(log, ElementsAre("-/dev/hidraw1"));
  EXPECT_TRUE(lent->IsPluggedIn());
}

}  // namespace
}  // namespace brindex::testing
