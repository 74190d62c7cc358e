#include "toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brindex {
namespace {

// A Windows install is one folder; the toolkit there has no translations
// folder of its own.
QString CatalogueFolder() {
#ifdef Q_OS_WIN
  return QCoreApplication::applicationDirPath();
#else
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

}  // namespace

void InstallToolkitTranslation(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"), CatalogueFolder())) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace brindex
