#pragma once
// A settings document in a file of its own, for the tests that run
// brindexctl's `write` on a file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace brindex::testing {

// `text` written to `name` in `dir`; the file's path.
inline std::string WriteDocumentFile(const QTemporaryDir& dir, const std::string& text,
                                     const std::string& name = "stairs.json") {
  const QString path = dir.filePath(QString::fromStdString(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
  return path.toStdString();
}

}  // namespace brindex::testing
