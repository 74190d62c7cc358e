#pragma once
// The reading thread of one checked-out device: it reads input reports on a
// handle of its own and hands each one to the UI thread, waiting until the
// handler there has returned before it reads the next.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "device/hid_backend.h"

namespace brindex {

// What the reading thread calls; every member runs on the UI thread.
struct HidReadEvents {
  // `id` is the report ID (0 when the device does not number its reports),
  // `data` the bytes after it.
  std::function<void(std::uint8_t id, const std::uint8_t* data, std::uint16_t size)> on_report;
  std::function<void(std::uint32_t error)> on_error;
  // The read found the device gone (kReadDeviceGone), even if a new device
  // has taken its path since. No other failure says so: the handle is then
  // read again, and a device that went without saying so is found gone by
  // the scan of the system's notice.
  std::function<void()> on_lost;
  // The thread has ended and closed its handle: it can be joined at once.
  // Not called once the HidReadThread object is gone.
  std::function<void()> on_ended;
};

class HidReadThread {
 public:
  // The name the system shows for a reading thread, where it keeps one.
  static constexpr const char* kThreadName = "brindex-read";

  // Starts reading at once. `ui_context` is the object on whose thread the
  // events run; it must outlive this object.
  HidReadThread(std::unique_ptr<HidConnection> connection, int slice_ms, QObject& ui_context,
                HidReadEvents events);
  // Stops the thread and waits for it; at most one read slice.
  ~HidReadThread();

  HidReadThread(const HidReadThread&) = delete;
  HidReadThread& operator=(const HidReadThread&) = delete;

  // Tells the thread to end without waiting for it. Reports handed over
  // but not yet handled are dropped. Call on the UI thread only.
  void RequestStop();

 private:
  struct Shared;

  void Run(std::unique_ptr<HidConnection> connection, int slice_ms);
  // Queues `call` on the UI thread and waits until it has run; false when
  // the thread is to stop instead. An error that escapes `call` goes on to
  // the event loop's error handling, as from any other event handler.
  bool HandOff(std::function<void()> call);
  bool PauseUnlessStopped(int milliseconds);

  std::shared_ptr<Shared> shared_;
  QObject& ui_context_;
  std::thread thread_;
};

}  // namespace brindex
