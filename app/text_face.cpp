#include "text_face.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace brindex {
namespace {

// The face that draws the start of `text` in `font`, or none when the
// toolkit lays out no glyphs.
QString FaceDrawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

}  // namespace

QFont FontForRussianText(const QFont& font) {
  const QString letters = FaceDrawing(QStringLiteral("Яя"), font);
  const QString digits = FaceDrawing(QStringLiteral("0123456789"), font);
  if (letters.isEmpty() || digits.isEmpty() || letters == digits) return font;
  QFont whole = font;
  whole.setFamilies({letters});
  return whole;
}

}  // namespace brindex
