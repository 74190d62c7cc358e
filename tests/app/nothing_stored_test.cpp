// The colour choice stores nothing and reads no settings. The program runs
// with HOME and XDG_CONFIG_HOME pointing at a fresh folder, a custom colour
// is added through the real dialog, the application ends: the folder must be
// as it was. With --with-toolkit-settings the folder starts with Qt's own
// settings file holding custom colours, which the dialog must not offer.

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "colour_cell.h"
#include "colour_picker_dialog.h"
#include "colour_swatch.h"
#include "main_window.h"
#include "support/fake_hid_backend.h"

namespace {

using brindex::ColourPickerDialog;

// Every file and folder under `root`, with a digest of each file's bytes.
QMap<QString, QByteArray> Contents(const QString& root) {
  QMap<QString, QByteArray> contents;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QByteArray digest;
    QFile file(path);
    if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly)) {
      digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    contents.insert(path.mid(root.size()), digest);
  }
  return contents;
}

void WriteToolkitSettings(const QString& config_home) {
  QDir().mkpath(config_home);
  QFile file(config_home + QStringLiteral("/QtProject.conf"));
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  QByteArray text = "[Qt]\n";
  for (int i = 0; i < 16; ++i) text += "customColors\\" + QByteArray::number(i) + "=4294901760\n";
  file.write(text);
}

void WhenDialogOpens(std::function<void(ColourPickerDialog&)> act) {
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    auto* dialog = qobject_cast<ColourPickerDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return WhenDialogOpens(std::move(act));
    act(*dialog);
  });
}

bool Fail(const char* what) {
  std::fprintf(stderr, "FAIL: %s\n", what);
  return false;
}

bool ChooseWithACustomColour() {
  char name[] = "nothing_stored_test";
  char* argv[] = {name, nullptr};
  int argc = 1;
  QApplication application(argc, argv);
  auto bus = std::make_shared<brindex::testing::FakeHidBus>();
  brindex::TMainWindow window(bus->MakeBackend());
  window.show();

  int offered = -1;
  WhenDialogOpens([&offered](ColourPickerDialog& dialog) {
    offered = 0;
    for (const auto* cell : dialog.CustomCells()) offered += cell->Colour().has_value() ? 1 : 0;
    dialog.SetColour(0x00FF00);
    dialog.AddToCustomColours();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  QTest::mouseClick(window.MainColor, Qt::LeftButton);
  if (offered != 0) return Fail("the first opening offers custom colours");
  if (window.MainColorValue() != 0x00FF00) return Fail("the choice was not taken");

  int kept = -1;
  WhenDialogOpens([&kept](ColourPickerDialog& dialog) {
    kept = 0;
    for (const auto* cell : dialog.CustomCells()) kept += cell->Colour().has_value() ? 1 : 0;
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
  });
  QTest::mouseClick(window.IdleColor, Qt::LeftButton);
  if (kept != 1) return Fail("the custom colour was not kept for the run");
  window.close();
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool with_toolkit_settings = argc > 1 && std::strcmp(argv[argc - 1], "--with-toolkit-settings") == 0;
  // The child runs the program's part; the toolkit writes its settings, if
  // at all, only as the process ends, so the parent looks after it has.
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return ChooseWithACustomColour() ? 0 : 1;

  QTemporaryDir home;
  if (!home.isValid()) return Fail("no temporary folder"), 1;
  const QString config_home = home.path() + QStringLiteral("/.config");
  qputenv("HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", config_home.toLocal8Bit());
  if (with_toolkit_settings) WriteToolkitSettings(config_home);

  const QMap<QString, QByteArray> before = Contents(home.path());
  QStringList arguments{QStringLiteral("--child")};
  if (with_toolkit_settings) arguments << QStringLiteral("--with-toolkit-settings");
  if (QProcess::execute(QString::fromLocal8Bit(argv[0]), arguments) != 0) return Fail("the run failed"), 1;
  const QMap<QString, QByteArray> after = Contents(home.path());
  if (after != before) {
    for (auto it = after.begin(); it != after.end(); ++it) {
      if (before.value(it.key()) != it.value() || !before.contains(it.key())) {
        std::fprintf(stderr, "written: %s\n", qPrintable(it.key()));
      }
    }
    return Fail("the folder changed"), 1;
  }
  std::printf("PASS: nothing stored%s\n", with_toolkit_settings ? ", toolkit settings ignored" : "");
  return 0;
}
