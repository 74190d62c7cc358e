// The scale factor that makes the design's texts fit: the search that goes
// round the texts must land on the step that trying every text at every
// step finds, for fonts that need no step, a few or many.

#include <QFont>
#include <QFontMetrics>
#include <QTest>

#include <vector>

#include "design_scale.h"

namespace brindex::testing {
namespace {

// Every text at every step, from the text-height ratio up, until all fit.
double EveryTextAtEveryStep(const QFontMetrics& metrics, const std::vector<DesignedText>& texts) {
  const double step = 0.25 / DesignScale::kDesignedTextHeight;
  const int text_height = metrics.height() > 0 ? metrics.height() : DesignScale::kDesignedTextHeight;
  double factor = static_cast<double>(text_height) / DesignScale::kDesignedTextHeight;
  for (; factor < 8.0; factor += step) {
    const DesignScale scale(factor);
    bool all_fit = true;
    for (const DesignedText& box : texts) {
      const int width = scale(box.width);
      const int height = scale(box.height);
      const QRect needed = box.word_wrap
                               ? metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, box.text)
                               : QRect(0, 0, metrics.horizontalAdvance(box.text), metrics.height());
      all_fit = all_fit && needed.width() <= width && needed.height() <= height;
    }
    if (all_fit) break;
  }
  return factor;
}

// Texts and boxes like the window's: single lines and wrapped blocks, some
// roomy and some tight, so that different texts hold the factor back at
// different font sizes.
std::vector<DesignedText> WindowLikeTexts() {
  return {
      {QStringLiteral("Количество светодиодов в ленте"), 193, 13, false},
      {QStringLiteral("Количество светодиодов подсветки в режиме ожидания "), 185, 26, true},
      {QStringLiteral("Время включения лестницы после срабатывания датчика, сек"), 177, 39, true},
      {QStringLiteral("Задержка между полным включением и началов выключения лестницы, сек"), 209, 26, true},
      {QStringLiteral("Минимальная длина сигнала от сенсора, сек"), 209, 26, true},
      {QStringLiteral("Чувствительность фотосенсора"), 177, 21, true},
      {QStringLiteral("Подсветка в режиме ожидания"), 110, 26, true},
      {QStringLiteral("Готовность устройства"), 118, 13, false},
  };
}

}  // namespace

class DesignScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void LandsWhereEveryStepWouldLand_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    for (const QString& family : {QStringLiteral("Sans Serif"), QStringLiteral("Serif"), QStringLiteral("Monospace")}) {
      for (const int pixels : {6, 9, 11, 13, 16, 20, 27}) {
        for (const bool bold : {false, true}) {
          QTest::addRow("%s %d px%s", qPrintable(family), pixels, bold ? " bold" : "") << family << pixels << bold;
        }
      }
    }
  }

  void LandsWhereEveryStepWouldLand() {
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    const QFontMetrics metrics(font);
    const std::vector<DesignedText> texts = WindowLikeTexts();
    QCOMPARE(DesignScale::Fitting(metrics, texts).Factor(), EveryTextAtEveryStep(metrics, texts));
  }

  // A word wider than any box the search may try: it stops at the limit,
  // where trying every step stops too.
  void AWordTooLongStopsAtTheLimit() {
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const std::vector<DesignedText> texts = {
        {QStringLiteral("Готовность"), 100, 13, false},
        {QString(400, QLatin1Char('W')), 10, 13, true},
    };
    const double factor = DesignScale::Fitting(metrics, texts).Factor();
    QVERIFY(factor >= 8.0);
    QCOMPARE(factor, EveryTextAtEveryStep(metrics, texts));
  }

  void NoTextsKeepsTheTextHeightRatio() {
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    QCOMPARE(DesignScale::Fitting(metrics, {}).Factor(),
             static_cast<double>(metrics.height()) / DesignScale::kDesignedTextHeight);
  }

  // The sizes a window's fields and buttons took at 120 dpi, and ratios at
  // which the next whole length lies beyond reach or needs no change.
  void WholeDeviceSizes_data() {
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("may_grow");
    QTest::addColumn<QSize>("whole");
    QTest::newRow("1.25: a field") << 1.25 << QSize(133, 23) << true << QSize(132, 24);
    QTest::newRow("1.25: two pixels up, the longer of two") << 1.25 << QSize(158, 27) << true << QSize(160, 28);
    QTest::newRow("1.25: in a layout, only shorter") << 1.25 << QSize(158, 27) << false << QSize(156, 24);
    QTest::newRow("1.75: in a layout, three shorter") << 1.75 << QSize(23, 27) << false << QSize(20, 24);
    QTest::newRow("1.25: a whole size kept") << 1.25 << QSize(176, 36) << true << QSize(176, 36);
    QTest::newRow("1.5: odd lengths lengthened") << 1.5 << QSize(211, 43) << true << QSize(212, 44);
    QTest::newRow("1: kept") << 1.0 << QSize(211, 43) << true << QSize(211, 43);
    QTest::newRow("1.1: none within reach, kept") << 1.1 << QSize(215, 25) << true << QSize(215, 25);
  }
  void WholeDeviceSizes() {
    QFETCH(double, ratio);
    QFETCH(QSize, size);
    QFETCH(bool, may_grow);
    QFETCH(QSize, whole);
    const QRect box(QPoint(42, 628), size);
    QCOMPARE(WithWholeDeviceSize(box, ratio, may_grow), QRect(box.topLeft(), whole));
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::DesignScaleTest)
#include "design_scale_test.moc"
