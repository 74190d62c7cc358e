// The program's icon as it ships: the PNGs that are installed, the window's
// icon built from the pixels compiled into the executable's resources, and
// the Windows .ico beside them.
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QtEndian>
#include <QtTest>

#include "program_icon.h"

namespace {

struct IcoImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int paletteSize = 0;
};

// Reads the directory of an .ico and the bitmap header of every image in it.
QList<IcoImage> ReadIcoImages(const QByteArray& data) {
  QList<IcoImage> images;
  const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(data.constData() + at); };
  const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(data.constData() + at); };
  if (data.size() < 6 || u16(0) != 0 || u16(2) != 1) return images;
  const int count = u16(4);
  for (int index = 0; index < count; ++index) {
    const qsizetype entry = 6 + 16 * qsizetype(index);
    if (entry + 16 > data.size()) return {};
    const quint32 size = u32(entry + 8);
    const quint32 offset = u32(entry + 12);
    if (offset + qsizetype(size) > data.size() || size < 40 || u32(offset) != 40) return {};
    IcoImage image;
    image.width = int(qint32(u32(offset + 4)));
    image.height = int(qint32(u32(offset + 8))) / 2;  // the colour image and the mask
    image.bitsPerPixel = u16(offset + 14);
    image.paletteSize = int(u32(offset + 32));
    if (image.paletteSize == 0 && image.bitsPerPixel <= 8) image.paletteSize = 1 << image.bitsPerPixel;
    images.append(image);
  }
  return images;
}

QString Png(int size) { return QStringLiteral(BRINDEX_ICON_DIR "/brindex-%1.png").arg(size); }

}  // namespace

class IconResourcesTest : public QObject {
  Q_OBJECT

 private slots:
  void pngShowsTheStaircase_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 256}) QTest::addRow("%d px", size) << size;
  }

  void pngShowsTheStaircase() {
    QFETCH(int, size);
    const QImage image(Png(size));
    QVERIFY2(!image.isNull(), qPrintable(Png(size)));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());

    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1),
                                QPoint(size - 1, size - 1)}) {
      QCOMPARE(qAlpha(pixels.pixel(corner)), 0);
    }
    // The staircase is wood: its opaque pixels are brown, red above green
    // above blue, and cover a fair part of the picture.
    qint64 opaque = 0, red = 0, green = 0, blue = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb pixel = pixels.pixel(x, y);
        if (qAlpha(pixel) < 255) continue;
        ++opaque;
        red += qRed(pixel);
        green += qGreen(pixel);
        blue += qBlue(pixel);
      }
    }
    QVERIFY2(opaque * 4 > qint64(size) * size, "the picture covers less than a quarter");
    QVERIFY(red > green);
    QVERIFY(green > blue);
  }

  // Linked as object files, the resources register themselves: no
  // Q_INIT_RESOURCE is needed to find them. The window's icon holds the
  // PNGs' pixels, at the sizes the .ico holds.
  void programIconHoldsThePngs() {
    const QIcon icon = brindex::ProgramIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    for (const QSize& size : icon.availableSizes()) {
      const QImage shown = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      const QImage drawn = QImage(Png(size.width())).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QCOMPARE(shown.size(), size);
      QVERIFY2(shown == drawn, qPrintable(QStringLiteral("%1 px differs from its PNG").arg(size.width())));
    }
  }

  // 48, 32 and 16 px, each in 16 colours, 256 colours and 32-bit with alpha.
  void icoHoldsNineImages() {
    QFile file(QStringLiteral(BRINDEX_ICO_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QList<IcoImage> images = ReadIcoImages(file.readAll());
    QCOMPARE(images.size(), 9);

    QSet<QPair<int, int>> sizesAndDepths;
    for (const IcoImage& image : images) {
      QCOMPARE(image.height, image.width);
      if (image.bitsPerPixel == 4) QCOMPARE(image.paletteSize, 16);
      if (image.bitsPerPixel == 8) QCOMPARE(image.paletteSize, 256);
      sizesAndDepths.insert({image.width, image.bitsPerPixel});
    }
    QSet<QPair<int, int>> expected;
    for (int size : {16, 32, 48}) {
      for (int depth : {4, 8, 32}) expected.insert({size, depth});
    }
    QCOMPARE(sizesAndDepths, expected);
  }
};

QTEST_MAIN(IconResourcesTest)
#include "icon_resources_test.moc"
