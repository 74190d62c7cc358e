#pragma once
// The link between the window and the one bound controller.

#include <cstdint>
#include <string>

#include "protocol/settings_report.h"
#include "protocol/settings_values.h"

namespace brindex {

class HidDevice;
class HidDeviceController;

// What the link changes in the window.
class LinkView {
 public:
  virtual ~LinkView() = default;
  virtual void SetDeviceStatus(bool on) = 0;                // the lamp
  virtual void SetPhotoControlsEnabled(bool enabled) = 0;   // PhotoLevel, then PhotoLabel
  virtual void SetErrorCaption() = 0;                       // hidden Label2 becomes "ERROR"
  virtual void ShowSettings(const SettingsValues& values) = 0;  // a decoded answer
  // A controller is present but could not be opened; empty when none is.
  virtual void SetAccessProblem(const std::string& system_error) = 0;
};

class DeviceLink {
 public:
  DeviceLink(HidDeviceController& HidController, LinkView& view);

  // Points the layer's events at the handlers below, including the rescan
  // hook. A holder that routes the events through handlers of its own calls
  // the same methods instead.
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
  // The system's reason why the last pass could not open a controller;
  // empty when it met none that failed.
  std::string pass_open_error_;
};

}  // namespace brindex
