// The window's slider as the window paints it, in device pixels, at the
// scale the run is given (QT_SCALE_FACTOR): one tick for each step, all of
// one width, right below the handle.

#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <set>

#include "slider.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// Ticks stand out darker from the window, enabled or not.
constexpr int kTickContrast = 24;

// The runs of dark pixels along one row, as (start, width).
std::vector<std::pair<int, int>> DarkRuns(const QImage& screen, int row, int from, int to, int background) {
  std::vector<std::pair<int, int>> runs;
  for (int x = from; x <= to; ++x) {
    if (qGray(screen.pixel(x, row)) > background - kTickContrast) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == x) {
      ++runs.back().second;
    } else {
      runs.emplace_back(x, 1);
    }
  }
  return runs;
}

}  // namespace

class SliderTicksTest : public QObject {
  Q_OBJECT

 private slots:
  void OneTickPerStepOfOneWidthBelowTheHandle_data() {
    QTest::addColumn<bool>("enabled");
    QTest::newRow("disabled, as the window opens") << false;
    QTest::newRow("enabled") << true;
  }

  void OneTickPerStepOfOneWidthBelowTheHandle() {
    QFETCH(bool, enabled);
    WindowUnderTest w;
    w->resize(w->findChild<QScrollArea*>()->widget()->size());
    Slider* slider = w->PhotoLevel;
    slider->setEnabled(enabled);
    QTest::qWait(0);
    const QImage screen = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = w->devicePixelRatioF();
    const int background = qGray(w->palette().color(QPalette::Window).rgb());

    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QPoint origin = slider->mapTo(w.window.get(), QPoint(0, 0));
    const int left = qFloor(origin.x() * ratio);
    const int right = qCeil((origin.x() + slider->width()) * ratio) - 1;
    const int below_handle = qCeil((origin.y() + handle.bottom() + 1) * ratio);
    const int bottom = qCeil((origin.y() + slider->height()) * ratio) - 1;

    int first_row = -1;
    int last_row = -1;
    for (int row = below_handle; row <= bottom; ++row) {
      if (DarkRuns(screen, row, left, right, background).size() < 10) continue;
      if (first_row < 0) first_row = row;
      last_row = row;
    }
    QVERIFY2(first_row >= 0, "no ruler below the handle");
    const auto runs = DarkRuns(screen, (first_row + last_row) / 2, left, right, background);
    const int steps = (slider->maximum() - slider->minimum()) / slider->tickInterval();
    QCOMPARE(static_cast<int>(runs.size()), steps + 1);
    std::set<int> widths;
    for (const auto& run : runs) widths.insert(run.second);
    QStringList shown;
    for (int width : widths) shown << QString::number(width);
    QVERIFY2(widths.size() == 1, qPrintable(QStringLiteral("tick widths at %1: ").arg(ratio) + shown.join(u' ')));
    // A gap of a few pixels, as between a label and its field.
    const int gap = first_row - below_handle;
    QVERIFY2(gap <= qCeil(4 * ratio), qPrintable(QStringLiteral("the ruler starts %1 device pixels below the handle")
                                                     .arg(gap)));
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::SliderTicksTest)
#include "slider_ticks_test.moc"
