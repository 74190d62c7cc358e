#include "device/listed_device_open.h"

#include <utility>

namespace brindex {

std::unique_ptr<HidConnection> OpenListedDevice(HidBackend& backend, const std::string& path,
                                                const std::string& identity, OpenFailure& failure) {
  failure = {};
  std::unique_ptr<HidConnection> connection = backend.Open(path, failure);
  if (!connection) {
    if (!failure.Failed()) failure.kind = OpenFailure::Kind::kOther;
    if (failure.text.empty()) failure.text = kUnknownOpenError;
    return nullptr;
  }
  if (!identity.empty() && connection->Identity() != identity) {
    // Closed here, before anything is sent through it.
    failure = {OpenFailure::Kind::kReplaced, kReplacedOpenError};
    return nullptr;
  }
  return connection;
}

}  // namespace brindex
