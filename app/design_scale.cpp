#include "design_scale.h"

#include <cmath>
#include <optional>
#include <vector>

namespace brindex {
namespace {

// A quarter pixel of the designed text height per try.
constexpr double kFactorStep = 0.25 / DesignScale::kDesignedTextHeight;
// Beyond this the texts are not the problem; stop looking.
constexpr double kLargestFactor = 8.0;

// One designed text against the font. A line's advance does not depend on
// the box, so it is measured once; a wrapped text is laid out for each width.
class MeasuredText {
 public:
  MeasuredText(const QFontMetrics& metrics, const DesignedText& box) : metrics_(metrics), box_(box) {}

  bool Fits(const DesignScale& scale) {
    const int width = scale(box_.width);
    const int height = scale(box_.height);
    if (!box_.word_wrap) {
      if (!advance_) advance_ = metrics_.horizontalAdvance(box_.text);
      return *advance_ <= width && metrics_.height() <= height;
    }
    const QRect needed = metrics_.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, box_.text);
    return needed.width() <= width && needed.height() <= height;
  }

 private:
  const QFontMetrics& metrics_;
  const DesignedText& box_;
  std::optional<int> advance_;
};

// The nearest length to `length` that is whole device pixels at `ratio`,
// the longer one of two as near; three pixels shorter at most reaches one
// at every quarter of a ratio.
int WholeDeviceLength(int length, qreal ratio, bool may_grow) {
  for (const int change : {0, 1, -1, 2, -2, -3}) {
    const qreal device = (length + change) * ratio;
    if ((may_grow || change <= 0) && length + change > 0 && std::abs(device - std::round(device)) < 1e-6) {
      return length + change;
    }
  }
  return length;
}

}  // namespace

QRect WithWholeDeviceSize(const QRect& box, qreal ratio, bool may_grow) {
  return {box.topLeft(),
          QSize(WholeDeviceLength(box.width(), ratio, may_grow), WholeDeviceLength(box.height(), ratio, may_grow))};
}

// The tries go round the texts: a text that does not fit raises the factor
// one step and is tried again; the search ends when every text in turn has
// fitted at the same factor. The factor only rises while some text fails, so
// the result is the first step at which all fit, as trying every text at
// every step would find, with far fewer layouts.
DesignScale DesignScale::Fitting(const QFontMetrics& metrics, std::span<const DesignedText> texts) {
  const int text_height = metrics.height() > 0 ? metrics.height() : kDesignedTextHeight;
  double factor = static_cast<double>(text_height) / kDesignedTextHeight;
  std::vector<MeasuredText> measured;
  measured.reserve(texts.size());
  for (const DesignedText& box : texts) measured.emplace_back(metrics, box);

  std::size_t next = 0;
  std::size_t fitted_in_a_row = 0;
  while (factor < kLargestFactor && fitted_in_a_row < measured.size()) {
    if (!measured[next].Fits(DesignScale(factor))) {
      factor += kFactorStep;
      fitted_in_a_row = 0;
      continue;
    }
    ++fitted_in_a_row;
    next = (next + 1) % measured.size();
  }
  return DesignScale(factor);
}

}  // namespace brindex
