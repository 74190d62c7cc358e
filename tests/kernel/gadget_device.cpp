#include "gadget_device.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace brindex::testing {
namespace {

constexpr int kSliceMs = 20;
// How long an answer may wait for the host to fetch the one before it.
constexpr int kAnswerLimitMs = 2000;
// How long each plug of Flap lasts, in turn: gone before the host has seen
// the device, or during its enumeration; the last waits until a report has
// reached the device (a keyboard's LEDs are set when its HID driver binds,
// as its hidraw node is made), or the limit.
constexpr int kFlapPlugMs[] = {0, 50, 150, 2000};

// One line per report that reaches a device, on standard error, stamped
// with the time since boot as the kernel's log is.
void Trace(const std::string& name, const char* what, const Bytes& bytes) {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  std::fprintf(stderr, "[%5ld.%06ld] %s %s %zu:", static_cast<long>(now.tv_sec), now.tv_nsec / 1000, name.c_str(),
               what, bytes.size());
  for (std::uint8_t byte : bytes) std::fprintf(stderr, " %02x", byte);
  std::fputc('\n', stderr);
}

bool WaitFor(int fd, short events, int timeout_ms) {
  pollfd entry{fd, events, 0};
  return poll(&entry, 1, timeout_ms) > 0 && (entry.revents & events) != 0;
}

}  // namespace

std::optional<Behaviour> BehaviourNamed(const std::string& name) {
  if (name == "answers") return Behaviour::kAnswers;
  if (name == "silent") return Behaviour::kSilent;
  if (name == "holds-answer") return Behaviour::kHoldsAnswer;
  if (name == "leaves-on-write") return Behaviour::kLeavesOnWrite;
  if (name == "stalled") return Behaviour::kStalled;
  return std::nullopt;
}

GadgetDevice::GadgetDevice(const GadgetDescription& description, const std::string& udc, bool answers)
    : name_(description.name), gadget_(description, udc), answers_(answers) {}

GadgetDevice::~GadgetDevice() { Unplug(); }

void GadgetDevice::Plug() {
  Stop();  // a thread that unplugged the device itself has ended
  std::lock_guard lock(mutex_);
  if (gadget_.Plugged()) return;
  gadget_.Plug();
  const std::string node = gadget_.Node();
  const int fd = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("opening " + node + ": " + std::strerror(errno));
  stop_ = false;
  thread_ = std::thread(&GadgetDevice::Serve, this, fd);
}

void GadgetDevice::Unplug() {
  Stop();
  std::lock_guard lock(mutex_);
  if (gadget_.Plugged()) gadget_.Unplug();
}

bool GadgetDevice::Plugged() {
  std::lock_guard lock(mutex_);
  return gadget_.Plugged();
}

void GadgetDevice::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    cue_changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void GadgetDevice::SetBehaviour(Behaviour behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
}

std::vector<Bytes> GadgetDevice::Take(std::size_t count, int timeout_ms) {
  std::unique_lock lock(mutex_);
  received_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return received_.size() >= count; });
  std::vector<Bytes> taken;
  taken.swap(received_);
  return taken;
}

Bytes GadgetDevice::Settings() {
  std::lock_guard lock(mutex_);
  return controller_.settings;
}

void GadgetDevice::SetSettings(const Bytes& settings) {
  std::lock_guard lock(mutex_);
  controller_.settings = settings;
  controller_.settings.resize(kSettingsLength, 0);
}

bool GadgetDevice::Cue(int timeout_ms) {
  std::unique_lock lock(mutex_);
  const auto limit = std::chrono::milliseconds(timeout_ms);
  if (!cue_changed_.wait_for(lock, limit, [&] { return holding_; })) return false;
  cued_ = true;
  cue_changed_.notify_all();
  return cue_changed_.wait_for(lock, limit, [&] { return !gadget_.Plugged(); });
}

int GadgetDevice::Flap(int count) {
  int configured = 0;
  for (int i = 0; i < count; ++i) {
    std::size_t reports_before = 0;
    {
      std::lock_guard lock(mutex_);
      reports_before = received_count_;
    }
    Plug();
    const std::size_t turn = i % std::size(kFlapPlugMs);
    const bool until_report = turn == std::size(kFlapPlugMs) - 1;
    {
      std::unique_lock lock(mutex_);
      received_changed_.wait_for(lock, std::chrono::milliseconds(kFlapPlugMs[turn]),
                                 [&] { return until_report && received_count_ > reports_before; });
    }
    if (gadget_.State() == "configured") ++configured;
    Unplug();
  }
  return configured;
}

void GadgetDevice::LeaveNow(int fd) {
  close(fd);
  std::lock_guard lock(mutex_);
  gadget_.Unplug();
  holding_ = false;
  cue_changed_.notify_all();
  Trace(name_, "left", {});
}

void GadgetDevice::Serve(int fd) {
  Bytes buffer(4096);
  while (true) {
    Behaviour behaviour;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      behaviour = behaviour_;
    }
    if (behaviour == Behaviour::kStalled || !WaitFor(fd, POLLIN, kSliceMs)) {
      if (behaviour == Behaviour::kStalled) std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
      continue;
    }
    const ssize_t length = read(fd, buffer.data(), buffer.size());
    if (length < 0) {
      if (errno != EAGAIN && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
      continue;
    }
    const Bytes report(buffer.begin(), buffer.begin() + length);
    Trace(name_, "<-", report);
    std::vector<Bytes> answers;
    {
      std::lock_guard lock(mutex_);
      received_.push_back(report);
      ++received_count_;
      received_changed_.notify_all();
      if (answers_ && behaviour != Behaviour::kSilent) {
        // The controller's exchange counts the report ID that usbhid takes off.
        Bytes numbered{0x00};
        numbered.insert(numbered.end(), report.begin(), report.end());
        answers = controller_.Answer(numbered);
      }
    }
    if (behaviour == Behaviour::kLeavesOnWrite && !report.empty() && report[0] == kWriteSettingsCommand) {
      LeaveNow(fd);
      return;
    }
    if (behaviour == Behaviour::kHoldsAnswer && !answers.empty()) {
      std::unique_lock lock(mutex_);
      holding_ = true;
      cued_ = false;
      cue_changed_.notify_all();
      cue_changed_.wait(lock, [&] { return cued_ || stop_; });
      if (stop_) break;
    }
    for (const Bytes& answer : answers) {
      // One answer at a time: the next goes once the host has fetched this one.
      if (!WaitFor(fd, POLLOUT, kAnswerLimitMs) || write(fd, answer.data(), answer.size()) < 0) {
        Trace(name_, "could not answer", answer);
        continue;
      }
      Trace(name_, "->", answer);
    }
    if (behaviour == Behaviour::kHoldsAnswer && !answers.empty()) {
      // The answer is in the host's hands once the endpoint is free again;
      // the device goes in the same breath.
      WaitFor(fd, POLLOUT, kAnswerLimitMs);
      LeaveNow(fd);
      return;
    }
  }
  close(fd);
}

}  // namespace brindex::testing
