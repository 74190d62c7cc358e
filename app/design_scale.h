#pragma once
// The window was laid out for a font whose text height is 13 pixels. Every
// place and size is scaled by one factor: the measured text height over 13,
// raised where a designed text box would not hold its text in the font at
// hand (the desktop fonts of Linux are wider for their height than the one
// the design was drawn with).

#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <cmath>
#include <span>

namespace brindex {

// A text and the box the design gives it.
struct DesignedText {
  QString text;
  int width = 0;
  int height = 0;
  bool word_wrap = false;
};

class DesignScale {
 public:
  static constexpr int kDesignedTextHeight = 13;

  explicit DesignScale(double factor) : factor_(factor) {}

  // The smallest factor from the text-height ratio up at which every text
  // fits its scaled box.
  static DesignScale Fitting(const QFontMetrics& metrics, std::span<const DesignedText> texts);

  int operator()(int designed) const { return static_cast<int>(std::lround(designed * factor_)); }
  QRect operator()(int left, int top, int width, int height) const {
    return {(*this)(left), (*this)(top), (*this)(width), (*this)(height)};
  }
  double Factor() const { return factor_; }

 private:
  double factor_;
};

// The box with its size moved, by at most two pixels longer or three
// shorter, to lengths that are whole numbers of device pixels at `ratio`;
// a length with none within reach is kept. A framed control needs it at a
// fractional ratio: the Windows style draws a frame into a box whose edges
// it rounds one way (keeping the size close to the scaled one), while the
// control's clip rounds each edge to its nearest pixel, and for some places
// of the control the two part by a pixel and the frame's bottom or right
// line falls outside the clip. With a whole size in device pixels they
// agree wherever the control lies, scrolled or not. Inside a layout, which
// gives the control no room beyond its box, `may_grow` false keeps to the
// shorter lengths.
QRect WithWholeDeviceSize(const QRect& box, qreal ratio, bool may_grow = true);

}  // namespace brindex
