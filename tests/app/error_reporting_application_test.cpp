// An exception escaping an event handler is shown with its text, once, and
// the program goes on.

#include <QEvent>
#include <QTest>

#include <functional>
#include <stdexcept>
#include <utility>

#include "device/hid_device.h"
#include "device/hid_device_controller.h"
#include "error_reporting_application.h"
#include "support/event_loop.h"
#include "support/fake_hid_backend.h"

namespace brindex::testing {
namespace {

class ThrowingObject : public QObject {
 public:
  int handled = 0;
  bool throw_std = true;

  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++handled;
    if (handled == 1) {
      if (throw_std) throw std::runtime_error("Device cannot be opened");
      throw 42;
    }
    return true;
  }
};

// The application under test, keeping the messages it shows; `on_shown`
// runs while a message is up.
struct ReportingApplication {
  explicit ReportingApplication(std::function<void()> on_shown = {}) : on_shown_(std::move(on_shown)) {}

  QStringList messages;

 private:
  std::function<void()> on_shown_;
  int argc_ = 1;
  char name_[5] = "test";
  char* argv_[2] = {name_, nullptr};

 public:
  ErrorReportingApplication application{argc_, argv_, [this](const QString& text) {
                                          messages << text;
                                          if (on_shown_) on_shown_();
                                        }};
};

}  // namespace

class ErrorReportingApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void ErrorIsShownAndTheProgramGoesOn_data() {
    QTest::addColumn<bool>("throw_std");
    QTest::addColumn<QString>("shown");
    QTest::newRow("standard exception") << true << "Device cannot be opened";
    QTest::newRow("anything else") << false << "Неизвестная ошибка";
  }
  void ErrorIsShownAndTheProgramGoesOn() {
    QFETCH(bool, throw_std);
    QFETCH(QString, shown);
    ReportingApplication app;
    QStringList& messages = app.messages;
    ThrowingObject target;
    target.throw_std = throw_std;
    QEvent first(QEvent::User);
    QVERIFY(!QCoreApplication::sendEvent(&target, &first));
    QCOMPARE(messages, QStringList{shown});
    QEvent second(QEvent::User);
    QVERIFY(QCoreApplication::sendEvent(&target, &second));
    QCOMPARE(target.handled, 2);
    QCOMPARE(messages.size(), 1);
  }

  // An error raised while the message is up does not open a second message
  // on top of it; the next error after it is shown again.
  void ErrorWhileShowingIsNotShownAgain() {
    ThrowingObject inner;
    ReportingApplication app([&inner] {
      QEvent nested(QEvent::User);
      QCoreApplication::sendEvent(&inner, &nested);
    });
    const QStringList& messages = app.messages;
    ThrowingObject outer;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&outer, &event);
    QCOMPARE(inner.handled, 1);
    QCOMPARE(messages.size(), 1);
    ThrowingObject later;
    QEvent again(QEvent::User);
    QCoreApplication::sendEvent(&later, &again);
    QCOMPARE(messages.size(), 2);
  }

  // A device handler's error during a scan reaches the same message, and
  // later scans still report what comes and goes.
  void ScanHandlerErrorIsShownAndScansGoOn() {
    ReportingApplication app;
    QStringList& messages = app.messages;
    auto bus = std::make_shared<FakeHidBus>();
    bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
    HidDeviceController controller(bus->MakeBackend());
    QStringList arrived;
    controller.OnArrival = [&arrived](HidDevice& device) {
      arrived << QString::fromStdU16String(device.ProductString());
      if (arrived.size() == 1) throw std::runtime_error("Device cannot be identified");
    };
    QVERIFY(RunEventsUntil([&] { return !messages.isEmpty(); }));
    QCOMPARE(messages, QStringList{QStringLiteral("Device cannot be identified")});

    bus->Plug("/dev/hidraw1", u"Keyboard");
    bus->NotifyChange();
    QVERIFY(RunEventsUntil([&] { return arrived.size() == 2; }));
    QCOMPARE(arrived.last(), QStringLiteral("Keyboard"));
    QCOMPARE(messages.size(), 1);
  }

  // An error in the handler of a received report reaches the same message,
  // and the reading goes on with the next report.
  void DataHandlerErrorIsShownAndReadingGoesOn() {
    ReportingApplication app;
    QStringList& messages = app.messages;
    auto bus = std::make_shared<FakeHidBus>();
    bus->Plug("/dev/hidraw0", u"Tamvero 3.1");
    HidDeviceController controller(bus->MakeBackend());
    QVERIFY(RunEventsUntil([&] { return controller.DeviceCount() == 1; }));
    HidDevice* lent = nullptr;
    QVERIFY(controller.CheckOutByIndex(lent, 0));
    QList<int> received;
    controller.OnDeviceData = [&received](HidDevice&, std::uint8_t, const std::uint8_t* data, std::uint16_t) {
      received << data[0];
      if (received.size() == 1) throw std::runtime_error("The answer cannot be shown");
    };
    bus->QueueInput("/dev/hidraw0", {1});
    bus->QueueInput("/dev/hidraw0", {2});
    QVERIFY(RunEventsUntil([&] { return received.size() == 2; }));
    QCOMPARE(received, (QList<int>{1, 2}));
    QCOMPARE(messages, QStringList{QStringLiteral("The answer cannot be shown")});
  }
};

}  // namespace brindex::testing

QTEST_APPLESS_MAIN(brindex::testing::ErrorReportingApplicationTest)
#include "error_reporting_application_test.moc"
