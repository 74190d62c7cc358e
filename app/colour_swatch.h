#pragma once
// Colour swatches: rectangles filled with one colour and outlined in black.
// Each tells assistive software its colour in its description.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace brindex {

// `box` (in the painter's coordinates) filled with `fill` within a black
// outline one designed pixel wide, whole and of one width on all four sides
// at any device pixel ratio.
void PaintOutlinedFill(QPainter& painter, const QRect& box, QColor fill);

// The colour as assistive software reads it: red, green and blue, then #RRGGBB.
QString DescribeColour(QColor colour);

// A swatch that reports any mouse press on it. Assistive software sees a
// push button whose Press action is reported the same way. It takes no
// focus, so keyboard users reach it only through that action.
class ColourSwatch : public QAbstractButton {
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

// A swatch that only shows a colour.
class ColourPreview : public QWidget {
  Q_OBJECT

 public:
  explicit ColourPreview(QColor fill, QWidget* parent = nullptr);

  QColor Fill() const { return fill_; }
  void SetFill(QColor fill);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
};

}  // namespace brindex
