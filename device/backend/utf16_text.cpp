#include "device/backend/utf16_text.h"

#include <vector>

namespace brindex {
namespace {

// The code points of `text`, read leniently: each maximal part of a
// malformed sequence becomes one U+FFFD (as the Unicode standard recommends),
// and a sequence that the end of the text cuts short is dropped, since the
// kernel cuts a HID device's name at a fixed byte count, also within a
// character.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::vector<char32_t> code_points;
  code_points.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      code_points.push_back(lead);
      ++i;
      continue;
    }
    std::size_t continuations = 0;
    char32_t value = 0;
    // The range of the first continuation byte, which rules out overlong
    // forms, surrogates and values beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuations = 1;
      value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
      value = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuations = 3;
      value = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      code_points.push_back(kReplacement);  // a continuation byte, C0, C1 or F5 to FF
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool malformed = false;
    for (std::size_t k = 0; k < continuations; ++k, ++next) {
      if (next == text.size()) return code_points;  // cut short by the end
      const auto byte = static_cast<unsigned char>(text[next]);
      if (byte < low || byte > high) {
        malformed = true;
        break;
      }
      value = (value << 6) | (byte & 0x3Fu);
      low = 0x80;
      high = 0xBF;
    }
    code_points.push_back(malformed ? kReplacement : value);
    i = next;  // a byte that broke the sequence starts the next one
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
  for (char32_t code_point : DecodeUtf8(text)) {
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
