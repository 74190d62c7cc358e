#pragma once
// The HID access layer: keeps the list of HID device objects up to date in
// scans, reports arrivals and removals, lends devices out by list index and
// hands every input report of a lent device to the UI thread.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/hid_backend.h"

namespace brindex {

class HidDevice;

class HidDeviceController : public QObject {
  Q_OBJECT

 public:
  // Starts watching for device changes at once and queues the first scan,
  // which runs once the event loop runs.
  explicit HidDeviceController(std::unique_ptr<HidBackend> backend, QObject* parent = nullptr);
  // Destroys every device object, the checked-out ones included, without
  // removal reports, and stops their reading threads.
  ~HidDeviceController() override;

  // Events, all run on the UI thread.
  std::function<void(HidDevice& HidDev)> OnArrival;
  std::function<void(HidDevice& HidDev)> OnRemoval;
  // Return true to be offered the next device, false to end the pass.
  std::function<bool(HidDevice& HidDev, int Idx)> OnEnumerate;
  std::function<void(HidDevice& HidDev, std::uint8_t ReportID, const std::uint8_t* Data, std::uint16_t Size)> OnDeviceData;
  std::function<void(HidDevice& HidDev, std::uint32_t Error)> OnDeviceDataError;
  // After each scan that a device-change notice caused, and after the
  // follow-up scan that every notice schedules: lets the holder try again
  // what the notice may have made possible (a node that was not ready yet).
  std::function<void()> OnRescanned;

  // How long a reading thread waits for a read before it looks whether it
  // is to stop, and how long it pauses after a read that failed.
  // Applies to reading that starts later, on the objects listed now and on
  // those that later scans make (100 ms until set).
  void SetDevThreadSleepTime(int milliseconds);

  // How long after a device-change notice the follow-up scan runs; several
  // notices within that time share one follow-up.
  void SetFollowUpScanDelay(int milliseconds);

  // Offers each device object not marked removed, in list order, to
  // OnEnumerate until it returns false.
  void Enumerate();

  // Sets `place` to none, then checks out the device at `Idx` into it: opens
  // its reading and its writing handle and starts its reading. Fails (place
  // stays none) when the index is out of the list, the object is checked
  // out already or marked removed, the device cannot be opened for reading
  // and writing (OpenError() then says why; it holds no failure after every
  // other outcome), or its path has meanwhile been given to another plug.
  bool CheckOutByIndex(HidDevice*& place, int Idx);
  const OpenFailure& OpenError() const;

  int DeviceCount() const;
  HidDevice& DeviceAt(int index) const;

  // Brings the list up to date now. A call during a scan does nothing.
  void Scan();

  // Handles a device-change notice: scans now, unless a scan is running,
  // and schedules the follow-up scan.
  void HandleChangeNotice();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brindex
