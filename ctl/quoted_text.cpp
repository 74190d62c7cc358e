/*
 * Builds a quoted, escaped copy of a text for messages. Bytes are first decoded to a QString, and
 * both overloads then meet in the QString one, which walks the UTF-16 units and uses the Unicode
 * category to decide what has to be spelled out.
 */
#include "quoted_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace brindex::ctl {
namespace {

bool ShownEscaped(char32_t code_point) {
  switch (QChar::category(code_point)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:  // only an unpaired one comes here
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string Quoted(const QString& text) {
  QString quoted = QStringLiteral("\"");
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // Without the bounds test a high surrogate at the end would read past the text. An unpaired
    // one goes on as its own value and is escaped.
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const char32_t code_point = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
    if (c == u'"' || c == u'\\') {
      quoted += u'\\';
      quoted += c;
    } else if (c == u'\n') {
      quoted += QStringLiteral("\\n");
    } else if (c == u'\r') {
      quoted += QStringLiteral("\\r");
    } else if (c == u'\t') {
      quoted += QStringLiteral("\\t");
    } else if (ShownEscaped(code_point)) {
      quoted += code_point > 0xFFFF ? QString::asprintf("\\U%08x", static_cast<unsigned>(code_point))
                                    : QString::asprintf("\\u%04x", static_cast<unsigned>(code_point));
    } else {
      quoted += pair ? text.mid(i, 2) : QString(c);
    }
    // The low half has already gone out with the high one.
    if (pair) ++i;
  }
  quoted += u'"';
  return quoted.toStdString();
}

std::string Quoted(std::string_view utf8) {
  // QString::fromUtf8 would drop a byte order mark at the start unseen.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return Quoted(QString(decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())))));
}

}  // namespace brindex::ctl
