#pragma once
// The real window on a computer with no controller, shown and active, with
// a picker that the test answers.

#include <QString>
#include <QTest>

#include <memory>

#include "decimal_spin_field.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "no_devices_backend.h"
#include "scripted_picker.h"

namespace brindex::testing {

struct WindowUnderTest {
  ScriptedPicker* picker = nullptr;
  std::unique_ptr<TMainWindow> window;

  WindowUnderTest() {
    auto scripted = std::make_unique<ScriptedPicker>();
    picker = scripted.get();
    window = std::make_unique<TMainWindow>(std::make_unique<NoDevicesBackend>(), std::move(scripted));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }

  SpinField* Field(const QString& name) const {
    TMainWindow& w = *window;
    if (name == u"LEDs_all") return w.LEDs_all;
    if (name == u"Idle_LEDs") return w.Idle_LEDs;
    if (name == u"ON_time") return w.ON_time;
    if (name == u"Delay_time") return w.Delay_time;
    if (name == u"Sensor_time") return w.Sensor_time;
    if (name == u"Photo_time") return w.Photo_time;
    return nullptr;
  }

  TMainWindow* operator->() const { return window.get(); }
};

}  // namespace brindex::testing
