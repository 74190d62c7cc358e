#pragma once
// The seed of a pseudo-random soak: BRINDEX_SOAK_SEED repeats a run, else a
// fresh one is drawn. Every failure message carries it.

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <random>

namespace brindex::testing {

inline std::uint32_t SoakSeed() {
  bool given = false;
  const auto seed = qEnvironmentVariable("BRINDEX_SOAK_SEED").toUInt(&given);
  return given ? seed : std::random_device{}();
}

// A count from the environment variable `name`, else `fallback`.
inline int SoakCount(const char* name, int fallback) {
  bool given = false;
  const int count = qEnvironmentVariableIntValue(name, &given);
  return given && count > 0 ? count : fallback;
}

}  // namespace brindex::testing
