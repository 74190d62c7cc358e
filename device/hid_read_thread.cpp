#include "device/hid_read_thread.h"

#include <QMetaObject>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "device/input_report.h"

namespace brindex {

namespace {
// A numbered report this long still states its data length in 16 bits;
// the split cuts a longer unnumbered one.
constexpr std::size_t kLongestReport = 65536;
}  // namespace

struct HidReadThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::uint64_t handed = 0;   // hand-offs queued so far
  std::uint64_t handled = 0;  // hand-offs the UI thread has finished
  HidReadEvents events;
};

HidReadThread::HidReadThread(std::unique_ptr<HidConnection> connection, int slice_ms, QObject& ui_context,
                             HidReadEvents events)
    : shared_(std::make_shared<Shared>()), ui_context_(ui_context) {
  shared_->events = std::move(events);
  thread_ = std::thread(&HidReadThread::Run, this, std::move(connection), slice_ms);
}

HidReadThread::~HidReadThread() {
  RequestStop();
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
        bool stopped = false;
        {
          const std::lock_guard lock(shared->mutex);
          stopped = shared->stop;
        }
        if (!stopped) {
          try {
            call();
          } catch (const std::exception& error) {
            qWarning("A device data handler failed: %s", error.what());
          } catch (...) {
            qWarning("A device data handler failed");
          }
        }
        {
          const std::lock_guard lock(shared->mutex);
          shared->handled = std::max(shared->handled, ticket);
        }
        shared->wake.notify_all();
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
  std::size_t length = connection->InputReportLength();
  if (length == 0) length = kControllerInputReportLength;
  length = std::min(length, kLongestReport);
  std::vector<std::uint8_t> buffer(length);
  int failures_in_a_row = 0;

  while (true) {
    {
      const std::lock_guard lock(shared_->mutex);
      if (shared_->stop) break;
    }
    std::uint32_t error = 0;
    const int count = connection->Read(buffer.data(), buffer.size(), slice_ms, error);
    if (count > 0) {
      failures_in_a_row = 0;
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
      ++failures_in_a_row;
      if (!HandOff([shared = shared_.get(), error] {
            if (shared->events.on_error) shared->events.on_error(error);
          })) {
        break;
      }
      if (failures_in_a_row >= kFailuresUntilLost) {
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
}

}  // namespace brindex
