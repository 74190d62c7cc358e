// Keeping the window on the screen: the rule for the frame, and the real
// window on two offscreen screens, a large one holding the design's place
// and a small one. The offscreen windows carry frame margins, as under a
// window manager.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "main_window.h"
#include "screen_placement.h"
#include "status_lamp.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {
namespace {

const QRect kSmallScreen(0, 0, 800, 600);
const QRect kLargeScreen(800, 0, 1920, 1080);

QScreen* ScreenAt(const QRect& geometry) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->geometry() == geometry) return screen;
  }
  return nullptr;
}

std::unique_ptr<TMainWindow> MakeWindow() {
  auto bus = std::make_shared<FakeHidBus>();
  const AskForColour cancelled = [](QWidget*, ColourValue, const CustomColours&) -> std::optional<PickedColour> {
    return std::nullopt;
  };
  return std::make_unique<TMainWindow>(bus->MakeBackend(), cancelled);
}

}  // namespace

class ScreenPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void FitFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect area(0, 0, 1366, 768);
    QTest::newRow("fits: kept") << QRect(813, 132, 421, 606) << area << QRect(813, 132, 421, 606);
    QTest::newRow("fills the area exactly: kept") << area << area << area;
    QTest::newRow("below the bottom: moved up") << QRect(813, 132, 421, 690) << area << QRect(813, 78, 421, 690);
    QTest::newRow("past the right: moved left") << QRect(813, 132, 492, 690) << QRect(0, 0, 1280, 1024)
                                                 << QRect(788, 132, 492, 690);
    QTest::newRow("wholly off the area: moved onto it") << QRect(813, 132, 421, 500) << QRect(0, 0, 800, 600)
                                                         << QRect(379, 100, 421, 500);
    QTest::newRow("taller than the area: as tall as it") << QRect(813, 132, 492, 690) << QRect(0, 0, 800, 600)
                                                          << QRect(308, 0, 492, 600);
    QTest::newRow("larger both ways: the area") << QRect(813, 132, 1200, 900) << QRect(0, 0, 800, 600)
                                                << QRect(0, 0, 800, 600);
    QTest::newRow("above and left of the area: moved in") << QRect(-50, -20, 400, 300) << area
                                                          << QRect(0, 0, 400, 300);
    QTest::newRow("a panel takes the top: moved below it") << QRect(100, 10, 400, 300) << QRect(0, 32, 1366, 736)
                                                           << QRect(100, 32, 400, 300);
    QTest::newRow("second screen to the right") << QRect(2900, 132, 421, 606) << QRect(1920, 0, 1280, 1024)
                                                << QRect(2779, 132, 421, 606);
    QTest::newRow("nothing known of the screen: kept") << QRect(813, 132, 421, 606) << QRect()
                                                       << QRect(813, 132, 421, 606);
  }

  void FitFrame() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(brindex::FitFrame(frame, available), fitted);
  }

  // Contents of 492 x 690 (738 x 1035 device pixels at 1.5) with bars 15 wide.
  void FitClient_data() {
    QTest::addColumn<QSize>("room");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("client");
    QTest::newRow("room to spare: the contents") << QSize(1920, 1050) << 1.0 << QSize(492, 690);
    QTest::newRow("nothing known: the contents") << QSize() << 1.0 << QSize(492, 690);
    QTest::newRow("too short: wider by the bar") << QSize(1366, 600) << 1.0 << QSize(507, 600);
    QTest::newRow("too short and no width to spare: the room") << QSize(500, 600) << 1.0 << QSize(500, 600);
    QTest::newRow("too narrow: taller by the bar") << QSize(400, 1000) << 1.0 << QSize(400, 705);
    QTest::newRow("too narrow, no height to spare") << QSize(400, 695) << 1.0 << QSize(400, 695);
    QTest::newRow("smaller both ways: the room") << QSize(300, 300) << 1.0 << QSize(300, 300);
    // Device lengths in whole steps of 2: 690 is 1035, 692 is 1038.
    QTest::newRow("1.5: up to whole steps") << QSize(1706, 933) << 1.5 << QSize(492, 692);
    QTest::newRow("1.5: the room ends within a step: down") << QSize(1706, 691) << 1.5 << QSize(508, 689);
    QTest::newRow("1.5: too short") << QSize(1280, 600) << 1.5 << QSize(508, 600);
    QTest::newRow("1.25: steps of one") << QSize(1536, 800) << 1.25 << QSize(492, 690);
    QTest::newRow("2: always whole") << QSize(960, 500) << 2.0 << QSize(507, 500);
  }
  void FitClient() {
    QFETCH(QSize, room);
    QFETCH(double, ratio);
    QFETCH(QSize, client);
    const QSize fitted = brindex::FitClient(QSize(492, 690), 15, room, ratio);
    QCOMPARE(fitted, client);
    if (ratio == 1.5) {
      QCOMPARE(qRound(fitted.width() * ratio) % 2, 0);
      QCOMPARE(qRound(fitted.height() * ratio) % 2, 0);
    }
  }

  void KeepsTheDesignedPlaceWhereTheScreenHoldsTheWholeFrame() {
    auto window = MakeWindow();
    const QSize designed = window->size();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->screen(), ScreenAt(kLargeScreen));
    QCOMPARE(window->pos(), QPoint(813, 132));
    QCOMPARE(window->size(), designed);
  }

  // Asked for a place on the small screen where it does not fit, the window
  // is moved onto it and made as tall as it, and scrolls to what it hides,
  // up and down only: the lamp is never under a scroll bar.
  void OnATooSmallScreenTheWholeFrameFitsAndTheWindowScrolls() {
    auto window = MakeWindow();
    QVERIFY(window->frameGeometry().height() > kSmallScreen.height());
    window->move(300, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->screen(), ScreenAt(kSmallScreen));
    QTRY_VERIFY2(kSmallScreen.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(
        window->frameGeometry().x()).arg(window->frameGeometry().y()).arg(window->frameGeometry().width()).arg(
        window->frameGeometry().height())));
    QCOMPARE(window->frameGeometry().height(), kSmallScreen.height());
    auto* scroll = window->findChild<QScrollArea*>();
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QCOMPARE(scroll->viewport()->width(), scroll->widget()->width());
    QVERIFY(window->Device_status_LED->visibleRegion().isEmpty());
    scroll->ensureWidgetVisible(window->Device_status_LED);
    QTRY_VERIFY(!window->Device_status_LED->visibleRegion().isEmpty());
  }
};

}  // namespace brindex::testing

// Two screens side by side, the small one first (the primary).
int main(int argc, char* argv[]) {
  // The platform's arguments are split at colons, so the file is named by a
  // path relative to the current folder: a drive letter would break it.
  QTemporaryDir folder(QDir::current().filePath(QStringLiteral("screens-XXXXXX")));
  const QString config = QDir::current().relativeFilePath(folder.filePath(QStringLiteral("screens.json")));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"windowFrameMargins": true, "screens": [
    {"name": "small", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "large", "x": 800, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
  QApplication app(argc, argv);
  brindex::testing::ScreenPlacementTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "screen_placement_test.moc"
