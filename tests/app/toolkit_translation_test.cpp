// The toolkit's own texts follow the system's language (on Linux the run's
// LC_ALL, under wine the locale that wine takes from it), as the program
// loads them at start; the window's own stay Russian.

#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "toolkit_translation.h"
#include "window_under_test.h"

namespace brindex::testing {
namespace {

// The texts of the context menu that `widget` opens, without mnemonics.
QStringList ContextMenuTexts(QWidget* widget) {
  QStringList texts;
  QTimer::singleShot(0, [&texts] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Keyboard, widget->rect().center(),
                          widget->mapToGlobal(widget->rect().center()));
  QApplication::sendEvent(widget, &event);
  return texts;
}

}  // namespace

class ToolkitTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallToolkitTranslation(*QCoreApplication::instance()); }

  void FieldMenuInTheSystemsLanguage() {
    WindowUnderTest w;
    const QStringList texts = ContextMenuTexts(w->ON_time);
    const bool russian = QLocale::system().language() == QLocale::Russian;
#ifndef Q_OS_WIN
    QCOMPARE(russian, qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("ru")));
#endif
    for (const char* english : {"Undo", "Select All", "Step up", "Step down"}) {
      QCOMPARE(texts.contains(QLatin1String(english)), !russian);
    }
    if (russian) {
      QVERIFY(texts.contains(QStringLiteral("Выделить всё")));
      QVERIFY(texts.contains(QStringLiteral("Шаг вверх")));
    }
    QCOMPARE(w->Read_btn->text(), QStringLiteral("Прочитать настройки"));
  }
};

}  // namespace brindex::testing

QTEST_MAIN(brindex::testing::ToolkitTranslationTest)
#include "toolkit_translation_test.moc"
