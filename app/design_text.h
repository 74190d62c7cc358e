#pragma once
// The design's texts (protocol/window_design.h, UTF-8) as the toolkit's.

#include <QString>

#include <string_view>

#include "protocol/window_design.h"

namespace brindex {

inline QString DesignText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace brindex
