#pragma once
// A window stand-in for device link tests: it keeps what the link shows,
// and the order in which the lamp and the photo-sensor controls changed.

#include <string>
#include <vector>

#include "device/device_link.h"

namespace brindex::testing {

class RecordingView : public LinkView {
 public:
  void ControllerBound(bool on) override {
    lamp = on;
    calls.push_back(on ? "lamp on" : "lamp off");
  }
  void PhotoSensorPresent(bool enabled) override {
    photo_controls = enabled;
    calls.push_back(enabled ? "photo on" : "photo off");
  }
  void ReadFailed() override { ++error_captions; }
  void SettingsReceived(const SettingsValues& values) override { shown.push_back(values); }
  void OpenFailed(const OpenFailure& failure) override {
    access_problem = failure.text;
    access_problem_kind = failure.kind;
  }

  bool lamp = false;
  bool photo_controls = false;
  int error_captions = 0;
  std::string access_problem;
  OpenFailure::Kind access_problem_kind = OpenFailure::Kind::kNone;
  std::vector<SettingsValues> shown;
  std::vector<std::string> calls;
};

}  // namespace brindex::testing
