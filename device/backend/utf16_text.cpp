#include "device/backend/utf16_text.h"

#include <optional>
#include <vector>

namespace brindex {
namespace {

// The code points of `text`, or nothing when one sequence is malformed.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> code_points;
  code_points.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below it the form is overlong
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1Fu;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0Fu;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      length = 4;
      value = lead & 0x07u;
      smallest = 0x10000;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
      length = 5;
      value = lead & 0x03u;
      smallest = 0x200000;
    } else if (lead >= 0xFC && lead <= 0xFD) {
      length = 6;
      value = lead & 0x01u;
      smallest = 0x4000000;
    } else {
      return std::nullopt;  // a continuation byte, C0, C1, FE or FF
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return std::nullopt;
      value = (value << 6) | (next & 0x3Fu);
    }
    if (value < smallest || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    code_points.push_back(value);
    i += length;
  }
  return code_points;
}

// Appends `code_point` if it fits whole within `max_units`; a value that is
// no Unicode scalar value becomes U+FFFD.
void AppendUtf16(std::u16string& out, char32_t code_point, std::size_t max_units) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = 0xFFFD;
  if (code_point <= 0xFFFF) {
    if (out.size() + 1 <= max_units) out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  if (out.size() + 2 > max_units) return;
  const char32_t offset = code_point - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, std::size_t max_units) {
  std::u16string out;
  const std::optional<std::vector<char32_t>> code_points = DecodeUtf8(text);
  if (!code_points) return out;
  for (char32_t code_point : *code_points) {
    const std::size_t before = out.size();
    AppendUtf16(out, code_point, max_units);
    if (out.size() == before) break;  // the limit is reached
  }
  return out;
}

std::u16string WideToUtf16(const wchar_t* text, std::size_t max_units) {
  std::u16string out;
  if (text == nullptr) return out;
  if constexpr (sizeof(wchar_t) == 2) {
    for (const wchar_t* p = text; *p != 0 && out.size() < max_units; ++p) out.push_back(static_cast<char16_t>(*p));
    // A high surrogate whose partner was cut off would be half a character.
    if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
  } else {
    for (const wchar_t* p = text; *p != 0 && out.size() < max_units; ++p) {
      const std::size_t before = out.size();
      AppendUtf16(out, static_cast<char32_t>(*p), max_units);
      if (out.size() == before) break;  // a pair that no longer fits
    }
  }
  return out;
}

}  // namespace brindex
