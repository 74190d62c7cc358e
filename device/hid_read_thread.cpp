#include "device/hid_read_thread.h"

#include <QMetaObject>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "device/input_report.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace brindex {

struct HidReadThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool owner_gone = false;  // the HidReadThread object has been destroyed
  std::uint64_t handed = 0;   // hand-offs queued so far
  std::uint64_t handled = 0;  // hand-offs the UI thread has finished
  HidReadEvents events;
};

HidReadThread::HidReadThread(std::unique_ptr<HidConnection> connection, int slice_ms, QObject& ui_context,
                             HidReadEvents events)
    : shared_(std::make_shared<Shared>()), ui_context_(ui_context) {
  shared_->events = std::move(events);
  thread_ = std::thread(&HidReadThread::Run, this, std::move(connection), slice_ms);
#if defined(__linux__)
  // Named here rather than by the thread itself, so that whoever looks at
  // the process's threads after this constructor sees the name.
  pthread_setname_np(thread_.native_handle(), kThreadName);
#endif
}

HidReadThread::~HidReadThread() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->owner_gone = true;
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HidReadThread::RequestStop() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
}

bool HidReadThread::HandOff(std::function<void()> call) {
  std::uint64_t ticket = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->stop) return false;
    ticket = ++shared_->handed;
  }
  // The call may run after this thread has ended and its device is gone;
  // the stop flag, set on the UI thread before either happens, tells it so.
  QMetaObject::invokeMethod(
      &ui_context_,
      [shared = shared_, call = std::move(call), ticket] {
        // Runs also when `call` throws, so the reading thread never waits
        // for a hand-off that has ended.
        struct MarkHandled {
          Shared& shared;
          std::uint64_t ticket;
          ~MarkHandled() {
            {
              const std::lock_guard lock(shared.mutex);
              shared.handled = std::max(shared.handled, ticket);
            }
            shared.wake.notify_all();
          }
        } const mark{*shared, ticket};
        bool stopped = false;
        {
          const std::lock_guard lock(shared->mutex);
          stopped = shared->stop;
        }
        if (!stopped) call();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(shared_->mutex);
  shared_->wake.wait(lock, [&] { return shared_->stop || shared_->handled >= ticket; });
  return !shared_->stop;
}

bool HidReadThread::PauseUnlessStopped(int milliseconds) {
  std::unique_lock lock(shared_->mutex);
  return !shared_->wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return shared_->stop; });
}

void HidReadThread::Run(std::unique_ptr<HidConnection> connection, int slice_ms) {
  const bool numbered = connection->UsesNumberedReports();
  std::vector<std::uint8_t> buffer(ReadBufferLength(*connection));

  while (true) {
    {
      const std::lock_guard lock(shared_->mutex);
      if (shared_->stop) break;
    }
    std::uint32_t error = 0;
    const int count = connection->Read(buffer.data(), buffer.size(), slice_ms, error);
    if (count > 0) {
      const auto bytes = static_cast<std::size_t>(std::min<int>(count, static_cast<int>(buffer.size())));
      std::vector<std::uint8_t> report(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes));
      if (!HandOff([shared = shared_.get(), report = std::move(report), numbered] {
            if (!shared->events.on_report) return;
            const InputReport split = SplitInputReport(report.data(), report.size(), numbered);
            shared->events.on_report(split.id, split.data, split.size);
          })) {
        break;
      }
    } else if (count < 0) {
      if (!HandOff([shared = shared_.get(), error] {
            if (shared->events.on_error) shared->events.on_error(error);
          })) {
        break;
      }
      // Only the read can tell that the device is gone. Any other failure
      // may pass (a busy device, a stalled endpoint, a transfer cut short):
      // taking it for an unplug would unbind a controller that is still
      // there, so it is tried again after a pause.
      if (count == kReadDeviceGone) {
        HandOff([shared = shared_.get()] {
          if (shared->events.on_lost) shared->events.on_lost();
        });
        break;
      }
      if (!PauseUnlessStopped(slice_ms)) break;
    }
  }
  // The handle is closed here, on the thread that used it.
  connection.reset();
  // Whoever holds this object joins the thread now rather than at shut-down,
  // so a stack and its mappings do not stay behind for every unplug.
  QMetaObject::invokeMethod(
      &ui_context_,
      [shared = shared_] {
        {
          const std::lock_guard lock(shared->mutex);
          if (shared->owner_gone) return;
        }
        if (shared->events.on_ended) shared->events.on_ended();
      },
      Qt::QueuedConnection);
}

}  // namespace brindex
