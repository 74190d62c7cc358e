#include "window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

#include "main_window.h"

namespace brindex {
namespace {

// The toolkit asks for each class of an object's class chain in turn; the
// window's own class comes first, before the plain widget it derives from.
QAccessibleInterface* WindowInterface(const QString& class_name, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (class_name != QLatin1String(TMainWindow::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void InstallWindowAccessibility() { QAccessible::installFactory(&WindowInterface); }

}  // namespace brindex
