#include "device/backend/utf16_text.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace brindex {
namespace {

// `text` cut to `max_units` code units, without the high surrogate of a
// pair that the cut (or the system's text itself) leaves alone at the end.
std::u16string CutToUnits(const QString& text, std::size_t max_units) {
  QString kept = text.left(static_cast<qsizetype>(std::min(max_units, static_cast<std::size_t>(text.size()))));
  if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  return kept.toStdU16String();
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, std::size_t max_units) {
  // Stateful and never flushed: a sequence cut short by the end stays in the
  // decoder's state and is dropped, as the kernel cuts a HID device's name
  // at a fixed byte count, also within a character. A leading byte order
  // mark is part of the device's string and is kept.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return CutToUnits(decoded, max_units);
}

std::u16string WideToUtf16(const wchar_t* text, std::size_t max_units) {
  if (text == nullptr) return {};
  if constexpr (sizeof(wchar_t) == 2) {
    return CutToUnits(QString::fromWCharArray(text), max_units);
  } else {
    // Qt takes 32-bit values as they come, surrogates and values beyond
    // U+10FFFF included; those are no characters.
    std::wstring scalars;
    for (const wchar_t* p = text; *p != 0; ++p) {
      const auto value = static_cast<char32_t>(*p);
      const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
      scalars.push_back(scalar ? *p : static_cast<wchar_t>(0xFFFD));
    }
    return CutToUnits(QString::fromWCharArray(scalars.c_str(), static_cast<qsizetype>(scalars.size())), max_units);
  }
}

}  // namespace brindex
