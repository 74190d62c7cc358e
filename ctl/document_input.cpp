#include "document_input.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <functional>
#include <utility>

#include "controller_session.h"
#include "settings_document.h"

namespace brindex::ctl {
namespace {

// Reads in small pieces, so that a short document costs little and a long
// one stops one byte past the bound. `read_piece` returns the bytes read (0
// at the end) or -1 on an error.
std::optional<QByteArray> ReadBounded(const std::function<qint64(char*, qint64)>& read_piece) {
  constexpr qsizetype kPiece = 64 * 1024;
  QByteArray text;
  while (text.size() <= kLargestDocumentBytes) {
    const qsizetype wanted = std::min(kPiece, kLargestDocumentBytes + 1 - text.size());
    const qsizetype had = text.size();
    text.resize(had + wanted);
    const qint64 got = read_piece(text.data() + had, wanted);
    if (got < 0) return std::nullopt;
    text.resize(had + static_cast<qsizetype>(got));
    if (got == 0) break;
  }
  return text;
}

}  // namespace

DocumentInput ReadDocumentInput(const std::string& file, std::istream& standard_input, std::ostream& err) {
  const bool from_standard_input = file == "-";
  std::optional<QByteArray> text;
  if (from_standard_input) {
    text = ReadBounded([&](char* data, qint64 size) -> qint64 {
      standard_input.read(data, static_cast<std::streamsize>(size));
      if (standard_input.bad()) return -1;
      return standard_input.gcount();
    });
    if (!text) {
      err << kProgram << "cannot read the standard input\n";
      return {std::nullopt, kExitNoInput};
    }
  } else if (file.empty()) {
    // Said here, before Qt would warn of it in words of its own.
    err << kProgram << "cannot read \"\": no file name given\n";
    return {std::nullopt, kExitNoInput};
  } else {
    // Unbuffered: Qt's own buffer would read ahead of the bound.
    QFile input(QString::fromLocal8Bit(file.c_str()));
    if (input.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      text = ReadBounded([&](char* data, qint64 size) { return input.read(data, size); });
    }
    if (!text || input.error() != QFileDevice::NoError) {
      err << kProgram << "cannot read " << file << ": " << input.errorString().toStdString() << '\n';
      return {std::nullopt, kExitNoInput};
    }
  }
  if (text->size() > kLargestDocumentBytes) {
    err << kProgram << SourceName(file) << ": longer than 1 MiB (" << kLargestDocumentBytes
        << " bytes), the most a settings document may be\n";
    return {std::nullopt, kExitDataError};
  }
  return {std::move(text), kExitOk};
}

std::string SourceName(const std::string& file) { return file == "-" ? std::string("standard input") : file; }

std::optional<SettingsValues> ReadSettingsFile(const std::string& file, std::istream& standard_input,
                                               std::ostream& err, ExitCode& failure) {
  const DocumentInput input = ReadDocumentInput(file, standard_input, err);
  if (!input.text) {
    failure = input.failure;
    return std::nullopt;
  }
  const ParsedDocument document = ParseSettingsDocument(*input.text);
  if (!document.values) {
    for (const std::string& error : document.errors) err << kProgram << SourceName(file) << ": " << error << '\n';
    failure = kExitDataError;
  }
  return document.values;
}

}  // namespace brindex::ctl
