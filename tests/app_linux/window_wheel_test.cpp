// The mouse wheel over the real window on an X display: a field or the
// slider that the user is not editing keeps its value and takes no focus,
// and the window scrolls instead. The wheel's notches arrive as the X
// server's button presses, so the toolkit handles them as it handles a
// real mouse's.

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "app/window_under_test.h"
#include "colour_picker_dialog.h"
#include "slider.h"
#include "support/event_loop.h"

// Last: its macros would clash with the names above.
#include <X11/Xlib.h>

namespace brindex::testing {
namespace {

// One press and release of the wheel's button per notch, at `local` in
// `target`: button 4 turns the wheel away from the user, 5 towards.
void TurnWheel(QWidget* target, QPoint local, int notches) {
  Display* display = XOpenDisplay(nullptr);
  QVERIFY(display != nullptr);
  QWidget* top = target->window();
  const auto window = static_cast<Window>(top->winId());
  const QPoint inside = target->mapTo(top, local);
  const QPoint global = target->mapToGlobal(local);
  const unsigned int button = notches > 0 ? Button4 : Button5;
  for (int notch = 0; notch < std::abs(notches); ++notch) {
    for (const int type : {ButtonPress, ButtonRelease}) {
      XEvent event{};
      event.xbutton.type = type;
      event.xbutton.display = display;
      event.xbutton.window = window;
      event.xbutton.root = DefaultRootWindow(display);
      event.xbutton.time = CurrentTime;
      event.xbutton.x = inside.x();
      event.xbutton.y = inside.y();
      event.xbutton.x_root = global.x();
      event.xbutton.y_root = global.y();
      event.xbutton.button = button;
      event.xbutton.state = type == ButtonRelease ? (button == Button4 ? Button4Mask : Button5Mask) : 0;
      event.xbutton.same_screen = True;
      XSendEvent(display, window, False, 0, &event);
    }
  }
  XSync(display, False);
  XCloseDisplay(display);
  // The toolkit has had the notches once an event sent after them is back.
  bool through = false;
  QTimer::singleShot(100, [&through] { through = true; });
  QVERIFY(RunEventsUntil([&through] { return through; }));
}

QWidget* Named(WindowUnderTest& w, const QString& name) {
  if (name == u"PhotoLevel") return w->PhotoLevel;
  return w.Field(name);
}

int ValueOf(WindowUnderTest& w, const QString& name) {
  if (name == u"PhotoLevel") return w->PhotoLevel->value();
  return static_cast<int>(w.Field(name)->Units());
}

QScrollBar* VerticalBar(WindowUnderTest& w) { return w->findChild<QScrollArea*>()->verticalScrollBar(); }

}  // namespace

class WindowWheelTest : public QObject {
  Q_OBJECT

 private slots:
  // The slider at 999, which no key or notch reaches, shows that a notch
  // changes it at all.
  void TheWheelLeavesAFieldWithoutFocusAlone_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("notches");
    QTest::newRow("Delay_time") << "Delay_time" << -3;
    QTest::newRow("Sensor_time") << "Sensor_time" << 2;
    QTest::newRow("LEDs_all") << "LEDs_all" << 2;
    QTest::newRow("PhotoLevel") << "PhotoLevel" << -2;
  }
  void TheWheelLeavesAFieldWithoutFocusAlone() {
    QFETCH(QString, control);
    QFETCH(int, notches);
    WindowUnderTest w;
    w->PhotoLevel->setEnabled(true);
    w->PhotoLevel->setValue(999);
    w->Write_btn->setFocus();
    QWidget* target = Named(w, control);
    const int before = ValueOf(w, control);
    TurnWheel(target, target->rect().center(), notches);
    QCOMPARE(ValueOf(w, control), before);
    QCOMPARE(QApplication::focusWidget(), w->Write_btn);

    // With the focus, the wheel is the field's.
    target->setFocus();
    TurnWheel(target, target->rect().center(), notches);
    QVERIFY(ValueOf(w, control) != before);
  }

  // A window too short for its contents scrolls under the wheel, over a
  // field as elsewhere.
  void TheWheelOverAFieldScrollsTheWindow() {
    WindowUnderTest w;
    w->resize(w->width(), w->height() / 2);
    QVERIFY(RunEventsUntil([&] { return VerticalBar(w)->isVisible(); }));
    w->Write_btn->setFocus();
    TurnWheel(w->Delay_time, w->Delay_time->rect().center(), -3);
    QVERIFY(VerticalBar(w)->value() > 0);
    QCOMPARE(w->Delay_time->Value(), 15);
    QCOMPARE(QApplication::focusWidget(), w->Write_btn);
  }

  // The colour dialog's component fields follow the window's rule.
  void TheWheelLeavesAColourComponentWithoutFocusAlone() {
    ColourPickerDialog dialog(0x204060, {});
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.OkButton()->setFocus();
    const QList<QSpinBox*> components = dialog.findChildren<QSpinBox*>();
    QCOMPARE(components.size(), 3);
    for (QSpinBox* component : components) {
      TurnWheel(component, component->rect().center(), 2);
      QCOMPARE(dialog.Colour(), 0x204060u);
      QCOMPARE(QApplication::focusWidget(), dialog.OkButton());
    }

    QSpinBox* red = components.front();
    red->setFocus();
    TurnWheel(red, red->rect().center(), 2);
    QCOMPARE(dialog.Colour(), 0x204062u);
  }
};

}  // namespace brindex::testing

int main(int argc, char* argv[]) {
  // The wheel's buttons are read from the core protocol, as the test sends
  // them, only without the input extension.
  qputenv("QT_XCB_NO_XI2", "1");
  QApplication application(argc, argv);
  brindex::testing::WindowWheelTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_wheel_test.moc"
