#pragma once
// The real window over a scripted HID bus, shown and active, with a picker
// that the test answers. Devices plugged in before the start are listed by
// the window's first scan, which has run when the constructor returns.

#include <QString>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decimal_spin_field.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "scripted_picker.h"
#include "support/event_loop.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {

struct PluggedDevice {
  std::string path;
  std::u16string product;
  std::string open_error;  // empty: the device opens
};

struct WindowUnderTest {
  std::shared_ptr<FakeHidBus> bus = std::make_shared<FakeHidBus>();
  std::unique_ptr<ScriptedPicker> scripted = std::make_unique<ScriptedPicker>();  // outlives the window
  ScriptedPicker* picker = scripted.get();
  std::unique_ptr<TMainWindow> window;

  explicit WindowUnderTest(const std::vector<PluggedDevice>& plugged = {}) {
    for (const PluggedDevice& device : plugged) {
      bus->Plug(device.path, device.product);
      if (!device.open_error.empty()) {
        bus->SetOpenError(device.path, {OpenFailure::Kind::kAccessDenied, device.open_error});
      }
    }
    window = std::make_unique<TMainWindow>(bus->MakeBackend(), picker->Asking());
    window->HidController->SetFollowUpScanDelay(kQuickFollowUpMs);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QVERIFY(RunEventsUntil([this] { return bus->ListCount() >= 1; }));
  }

  // A device-change notice, and the scans that follow it.
  void NoticeAndSettle() {
    const int listed = bus->ListCount();
    bus->NotifyChange();
    QVERIFY(RunEventsUntil([&] { return bus->ListCount() >= listed + 2; }));
  }

  // The spin field of that name in the design, or none.
  SpinField* Field(const QString& name) const { return window->findChild<SpinField*>(name); }

  TMainWindow* operator->() const { return window.get(); }

  static constexpr int kQuickFollowUpMs = 20;
};

}  // namespace brindex::testing
