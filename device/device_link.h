#pragma once
// The link between the window and the one bound controller.

#include <cstdint>
#include <string>

#include "device/hid_backend.h"
#include "protocol/settings_report.h"
#include "protocol/settings_values.h"

namespace brindex {

class HidDevice;
class HidDeviceController;

// What the link reports about the bound controller; the window shows it.
class LinkView {
 public:
  virtual ~LinkView() = default;
  // A controller was bound (true) or the bound one went away (false).
  virtual void ControllerBound(bool bound) = 0;
  // After ControllerBound, only for a controller with a photo sensor: the
  // same value.
  virtual void PhotoSensorPresent(bool present) = 0;
  // A read from a controller failed.
  virtual void ReadFailed() = 0;
  // The controller answered; the answer decoded.
  virtual void SettingsReceived(const SettingsValues& values) = 0;
  // Why a controller present could not be opened in the last pass; no
  // failure when none failed or one is bound.
  virtual void OpenFailed(const OpenFailure& failure) = 0;
};

class DeviceLink {
 public:
  DeviceLink(HidDeviceController& HidController, LinkView& view);

  // Points the layer's events at the handlers below, including the rescan
  // hook: the one wiring of the layer's events.
  void ConnectEvents();

  void HidControllerArrival(HidDevice& HidDev);
  bool HidControllerEnumerate(HidDevice& HidDev, int Idx);
  void HidControllerRemoval(HidDevice& HidDev);
  void HidControllerDeviceDataError(HidDevice& HidDev, std::uint32_t Error);
  void RXData(HidDevice& HidDev, std::uint8_t ReportID, const std::uint8_t* Data, std::uint16_t Size);
  void SendData(const ReportBytes& ReportBuffer);
  // After a scan that a device-change notice caused: a controller that
  // could not be opened in the last pass is tried again while unbound.
  void HidControllerRescanned();

  HidDevice* ActiveDevice() const { return ActiveDevice_; }

 private:
  HidDeviceController& HidController_;
  LinkView& view_;
  void RunPass();

  HidDevice* ActiveDevice_ = nullptr;
  // Why the last pass, which bound nothing, could not open a controller; no
  // failure when it bound one or met none that failed.
  OpenFailure pass_open_error_;
};

}  // namespace brindex
