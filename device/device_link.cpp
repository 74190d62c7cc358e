#include "device/device_link.h"

#include <optional>

#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "device/identification.h"
#include "protocol/settings_conversion.h"

namespace brindex {

DeviceLink::DeviceLink(HidDeviceController& HidController, LinkView& view)
    : HidController_(HidController), view_(view) {}

void DeviceLink::ConnectEvents() {
  HidController_.OnArrival = [this](HidDevice& HidDev) { HidControllerArrival(HidDev); };
  HidController_.OnEnumerate = [this](HidDevice& HidDev, int Idx) { return HidControllerEnumerate(HidDev, Idx); };
  HidController_.OnRemoval = [this](HidDevice& HidDev) { HidControllerRemoval(HidDev); };
  HidController_.OnDeviceData = [this](HidDevice& HidDev, std::uint8_t ReportID, const std::uint8_t* Data,
                                       std::uint16_t Size) { RXData(HidDev, ReportID, Data, Size); };
  HidController_.OnDeviceDataError = [this](HidDevice& HidDev, std::uint32_t Error) {
    HidControllerDeviceDataError(HidDev, Error);
  };
  HidController_.OnRescanned = [this] { HidControllerRescanned(); };
}

void DeviceLink::HidControllerArrival(HidDevice& /*HidDev*/) {
  // Any arrival while unbound starts a pass, whatever the device is.
  if (ActiveDevice_ == nullptr) RunPass();
}

void DeviceLink::RunPass() {
  pass_open_error_ = {};
  HidController_.Enumerate();
  // A pass that bound a controller leaves nothing to try again: the
  // removal of the bound one then leaves the window unbound until the next
  // arrival, whatever else is listed.
  if (ActiveDevice_ != nullptr) pass_open_error_ = {};
  view_.OpenFailed(pass_open_error_);
}

bool DeviceLink::HidControllerEnumerate(HidDevice& HidDev, int Idx) {
  const std::string product = ToEightBit(HidDev.ProductString());
  if (!IsKnownDevice(product)) return true;
  HidController_.CheckOutByIndex(ActiveDevice_, Idx);
  if (ActiveDevice_ == nullptr) {
    // Not bound: the lamp stays off and the next controller may still do.
    if (HidController_.OpenError().Failed()) pass_open_error_ = HidController_.OpenError();
    return true;
  }
  view_.ControllerBound(true);
  if (HasPhotoSensor(product)) view_.PhotoSensorPresent(true);
  return false;
}

void DeviceLink::HidControllerRemoval(HidDevice& HidDev) {
  if (&HidDev != ActiveDevice_) return;
  ActiveDevice_ = nullptr;
  view_.ControllerBound(false);
  if (HasPhotoSensor(ToEightBit(HidDev.ProductString()))) view_.PhotoSensorPresent(false);
}

void DeviceLink::HidControllerDeviceDataError(HidDevice& HidDev, std::uint32_t /*Error*/) {
  if (IsKnownDevice(ToEightBit(HidDev.ProductString()))) view_.ReadFailed();
}

void DeviceLink::RXData(HidDevice& HidDev, std::uint8_t /*ReportID*/, const std::uint8_t* Data,
                        std::uint16_t Size) {
  if (!IsKnownDevice(ToEightBit(HidDev.ProductString()))) return;
  // The decode copies the answer's data bytes, at most a report's worth,
  // into a zeroed report and reads the settings there: never past Size.
  if (const std::optional<SettingsValues> values = DecodeAnswer(Data, Size)) view_.SettingsReceived(*values);
}

void DeviceLink::SendData(const ReportBytes& ReportBuffer) {
  if (ActiveDevice_ == nullptr) return;
  // A failed write goes unnoticed, as with any other failure on the device side.
  ActiveDevice_->Write(ReportBuffer.data(), ReportBuffer.size());
}

void DeviceLink::HidControllerRescanned() {
  if (ActiveDevice_ == nullptr && pass_open_error_.Failed()) RunPass();
}

}  // namespace brindex
