#pragma once
// The size of a start-up baseline's window: WIDTHxHEIGHT from its first
// argument (the size the measured program showed), else the design's outer
// size.
#include <QSize>
#include <QString>
#include <QStringList>

namespace brindex::bench {

inline QSize WindowSize(int argc, char* argv[]) {
  if (argc > 1) {
    const QStringList parts = QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x'));
    bool width_ok = false;
    bool height_ok = false;
    if (parts.size() == 2) {
      const QSize size(parts[0].toInt(&width_ok), parts[1].toInt(&height_ok));
      if (width_ok && height_ok && !size.isEmpty()) return size;
    }
  }
  return {421, 606};
}

}  // namespace brindex::bench
