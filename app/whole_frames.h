#pragma once
// Keeps the framed controls (fields and push buttons) that layouts place in
// a window sized in whole device pixels, as WithWholeDeviceSize says why:
// after each pass of the window's layout, each such control's size shrinks
// by at most three pixels, its place kept.

#include <QObject>

class QWidget;

namespace brindex {

class WholeFrames : public QObject {
  Q_OBJECT

 public:
  // Watches `window`, which owns the watcher.
  explicit WholeFrames(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
};

}  // namespace brindex
