#include "design_scale.h"

namespace brindex {
namespace {

// A quarter pixel of the designed text height per try.
constexpr double kFactorStep = 0.25 / DesignScale::kDesignedTextHeight;
// Beyond this the texts are not the problem; stop looking.
constexpr double kLargestFactor = 8.0;

bool Fits(const QFontMetrics& metrics, const DesignedText& box, const DesignScale& scale) {
  const int width = scale(box.width);
  const int height = scale(box.height);
  if (!box.word_wrap) return metrics.horizontalAdvance(box.text) <= width && metrics.height() <= height;
  const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, box.text);
  return needed.width() <= width && needed.height() <= height;
}

}  // namespace

DesignScale DesignScale::Fitting(const QFontMetrics& metrics, std::span<const DesignedText> texts) {
  const int text_height = metrics.height() > 0 ? metrics.height() : kDesignedTextHeight;
  double factor = static_cast<double>(text_height) / kDesignedTextHeight;
  for (; factor < kLargestFactor; factor += kFactorStep) {
    const DesignScale scale(factor);
    bool all_fit = true;
    for (const DesignedText& box : texts) all_fit = all_fit && Fits(metrics, box, scale);
    if (all_fit) break;
  }
  return DesignScale(factor);
}

}  // namespace brindex
