#include "utf16_console_buffer.h"

#include <QByteArrayView>
#include <QString>

namespace brindex::ctl {

Utf16ConsoleBuffer::int_type Utf16ConsoleBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char character = traits_type::to_char_type(c);
  return xsputn(&character, 1) == 1 ? c : traits_type::eof();
}

std::streamsize Utf16ConsoleBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  // Line by line, so that what goes to the other stream of the same console
  // in between keeps its place.
  if (pending_.find('\n') != std::string::npos && sync() != 0) return 0;
  return count;
}

int Utf16ConsoleBuffer::sync() {
  if (pending_.empty()) return 0;
  const QString text = decoder_(QByteArrayView(pending_.data(), static_cast<qsizetype>(pending_.size())));
  pending_.clear();
  if (text.isEmpty()) return 0;
  return sink_(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())))
             ? 0
             : -1;
}

}  // namespace brindex::ctl
