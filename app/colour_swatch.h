#pragma once
// A rectangle filled with one colour and outlined in black; any mouse press
// on it is reported.

#include <QColor>
#include <QWidget>

namespace brindex {

class ColourSwatch : public QWidget {
  Q_OBJECT

 public:
  explicit ColourSwatch(QColor fill, QWidget* parent = nullptr);

  QColor Fill() const { return fill_; }
  void SetFill(QColor fill);

 signals:
  void Pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor fill_;
};

}  // namespace brindex
