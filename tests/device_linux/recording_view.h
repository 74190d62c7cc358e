#pragma once
// A window stand-in for device link tests: it keeps what the link shows.

#include <string>
#include <vector>

#include "device/device_link.h"

namespace brindex::testing {

class RecordingView : public LinkView {
 public:
  void ControllerBound(bool on) override { lamp = on; }
  void PhotoSensorPresent(bool enabled) override { photo_controls = enabled; }
  void ReadFailed() override { ++error_captions; }
  void SettingsReceived(const SettingsValues& values) override { shown.push_back(values); }
  void OpenFailed(const std::string& system_error) override { access_problem = system_error; }

  bool lamp = false;
  bool photo_controls = false;
  int error_captions = 0;
  std::vector<SettingsValues> shown;
  std::string access_problem;
};

}  // namespace brindex::testing
