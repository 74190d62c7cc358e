#pragma once
// Colour swatches: rectangles filled with one colour and outlined in black.
// Each tells assistive software its colour in its description.

#include <QAbstractButton>
#include <QColor>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace brindex {

// `box` (in the painter's coordinates) filled with `fill` within a black
// outline one designed pixel wide, whole and of one width on all four sides
// at any device pixel ratio.
void PaintOutlinedFill(QPainter& painter, const QRect& box, QColor fill);

// The colour as assistive software reads it: red, green and blue, then #RRGGBB.
QString DescribeColour(QColor colour);

// A control filled with one colour within the outline, which assistive
// software reads in its description.
template <class Control>
class Filled : public Control {
 public:
  explicit Filled(QColor fill, QWidget* parent) : Control(parent), fill_(fill) {
    this->setAccessibleDescription(DescribeColour(fill_));
  }

  QColor Fill() const { return fill_; }
  void SetFill(QColor fill) {
    fill_ = fill;
    this->setAccessibleDescription(DescribeColour(fill_));
    this->repaint();
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    PaintOutlinedFill(painter, this->rect(), fill_);
  }

 private:
  QColor fill_;
};

// A swatch that reports any mouse press on it. Assistive software sees a
// push button whose Press action is reported the same way. It takes no
// focus, so keyboard users reach it only through that action.
class ColourSwatch : public Filled<QAbstractButton> {
  Q_OBJECT

 public:
  explicit ColourSwatch(QColor fill, QWidget* parent = nullptr);

 signals:
  void Pressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A swatch that only shows a colour.
class ColourPreview : public Filled<QWidget> {
  Q_OBJECT

 public:
  explicit ColourPreview(QColor fill, QWidget* parent = nullptr) : Filled(fill, parent) {}
};

}  // namespace brindex
