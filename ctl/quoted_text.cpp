#include "quoted_text.h"

namespace brindex::ctl {

std::string Quoted(const QString& text) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c.category() != QChar::Other_Control) {
      quoted += c;  // surrogates too: a pair stays whole
    } else if (c == u'\n') {
      quoted += QStringLiteral("\\n");
    } else if (c == u'\r') {
      quoted += QStringLiteral("\\r");
    } else if (c == u'\t') {
      quoted += QStringLiteral("\\t");
    } else {
      quoted += QString::asprintf("\\u%04x", static_cast<unsigned>(c.unicode()));
    }
  }
  quoted += u'"';
  return quoted.toStdString();
}

std::string Quoted(std::string_view utf8) {
  return Quoted(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace brindex::ctl
