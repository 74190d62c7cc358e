#include "program_icon.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

namespace brindex {

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48}) {
    // Rows of red, green, blue and alpha bytes, not premultiplied.
    const QByteArray pixels = QResource(QStringLiteral(":/brindex/brindex-%1.rgba").arg(size)).uncompressedData();
    if (pixels.size() != qsizetype{size} * size * 4) continue;
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888);
    // The conversion copies: the pixmap keeps nothing of `pixels`.
    icon.addPixmap(QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
  }
  return icon;
}

}  // namespace brindex
