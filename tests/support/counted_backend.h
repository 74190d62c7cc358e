#pragma once
// Any backend, the real one included, with its listings counted: a test on
// the real HID path then waits for a scan to have run, not for a time.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/hid_backend.h"

namespace brindex::testing {

class CountedBackend : public HidBackend {
 public:
  CountedBackend(std::unique_ptr<HidBackend> inner, std::shared_ptr<std::atomic<int>> listings)
      : inner_(std::move(inner)), listings_(std::move(listings)) {}

  HidDeviceListing ListDevices() override {
    auto listing = inner_->ListDevices();
    ++*listings_;
    return listing;
  }
  std::unique_ptr<HidConnection> Open(const std::string& path, OpenFailure& failure) override {
    return inner_->Open(path, failure);
  }
  void WatchChanges(std::function<void()> on_change) override { inner_->WatchChanges(std::move(on_change)); }

 private:
  std::unique_ptr<HidBackend> inner_;
  std::shared_ptr<std::atomic<int>> listings_;
};

}  // namespace brindex::testing
