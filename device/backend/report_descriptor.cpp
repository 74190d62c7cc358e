/*
 * Walks a HID report descriptor item by item to find the length of the longest input report and
 * whether reports carry an ID. Global items update a running state, and each Input item adds size
 * times count to the total of the report ID in force. A truncated item or an oversized report
 * gives no layout.
 */
#include "device/backend/report_descriptor.h"

#include <algorithm>
#include <map>

namespace brindex {
namespace {

// The global items that size input fields; Push and Pop save and restore them.
struct GlobalState {
  std::uint32_t report_size = 0;
  std::uint32_t report_count = 0;
  std::uint32_t report_id = 0;
};

constexpr std::uint8_t kTypeMain = 0;
constexpr std::uint8_t kTypeGlobal = 1;
constexpr std::uint8_t kTagInput = 0x8;
constexpr std::uint8_t kTagReportSize = 0x7;
constexpr std::uint8_t kTagReportId = 0x8;
constexpr std::uint8_t kTagReportCount = 0x9;
constexpr std::uint8_t kTagPush = 0xA;
constexpr std::uint8_t kTagPop = 0xB;
constexpr std::uint8_t kLongItemPrefix = 0xFE;

std::uint32_t LittleEndian(const std::uint8_t* data, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  return value;
}

}  // namespace

std::optional<InputReportLayout> ParseInputReportLayout(const std::vector<std::uint8_t>& descriptor) {
  GlobalState state;
  std::vector<GlobalState> pushed;
  // Summed per report ID, since the fields of one report may be spread over several Input items.
  std::map<std::uint32_t, std::uint64_t> input_bits_by_id;
  bool numbered = false;

  std::size_t pos = 0;
  while (pos < descriptor.size()) {
    const std::uint8_t prefix = descriptor[pos];
    // Tested before the short-item decoding, which would take 0xFE for an item with two data
    // bytes.
    if (prefix == kLongItemPrefix) {
      if (pos + 2 >= descriptor.size()) return std::nullopt;
      const std::size_t data_size = descriptor[pos + 1];
      if (pos + 3 + data_size > descriptor.size()) return std::nullopt;
      pos += 3 + data_size;
      continue;
    }
    // Size code 3 means four bytes. For example, 0x75 0x08 has one data byte, type 1 and tag 7: a
    // report size of 8.
    const std::size_t data_size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
    if (pos + 1 + data_size > descriptor.size()) return std::nullopt;
    const std::uint8_t type = (prefix >> 2) & 0x3;
    const std::uint8_t tag = prefix >> 4;
    const std::uint32_t value = LittleEndian(&descriptor[pos + 1], data_size);
    pos += 1 + data_size;

    if (type == kTypeGlobal) {
      switch (tag) {
        case kTagReportSize: state.report_size = value; break;
        case kTagReportCount: state.report_count = value; break;
        case kTagReportId:
          state.report_id = value;
          numbered = true;
          break;
        case kTagPush: pushed.push_back(state); break;
        case kTagPop:
          // A Pop without a matching Push leaves the state unchanged.
          if (!pushed.empty()) {
            state = pushed.back();
            pushed.pop_back();
          }
          break;
        default: break;
      }
    } else if (type == kTypeMain && tag == kTagInput) {
      std::uint64_t& bits = input_bits_by_id[state.report_id];
      bits += static_cast<std::uint64_t>(state.report_size) * state.report_count;
      if (bits > std::uint64_t{kKernelLongestReport} * 8) return std::nullopt;
    }
  }

  std::uint64_t longest_bits = 0;
  for (const auto& [id, bits] : input_bits_by_id) longest_bits = std::max(longest_bits, bits);
  InputReportLayout layout;
  layout.numbered = numbered;
  // Rounds up to whole bytes and counts the ID byte: 12 bits give 2, or 3 when numbered. With no
  // Input item the length is 0 or 1, which LayoutFrom treats as no input report.
  layout.length = static_cast<std::size_t>((longest_bits + 7) / 8) + (numbered ? 1 : 0);
  return layout;
}

}  // namespace brindex
