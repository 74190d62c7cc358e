/*
 * Paints a round two-colour lamp and keeps its accessible description in step with its state. A
 * change of status or of problem text goes through Describe(), which builds the description from
 * both; the problem is stored only as the tooltip.
 */
#include "status_lamp.h"

#include <QPainter>

#include "design_text.h"

namespace brindex {
namespace {
const QColor kOnColour(0x00, 0xFF, 0x00);
const QColor kOffColour(0xFF, 0x00, 0x00);
}  // namespace

StatusLamp::StatusLamp(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Needed here because the lamp starts off: SetStatus(false) would return early and leave the
  // description empty.
  Describe();
}

void StatusLamp::SetStatus(bool on) {
  if (status_ == on) return;
  status_ = on;
  Describe();
  repaint();
}

void StatusLamp::SetProblem(const QString& problem) {
  setToolTip(problem);
  Describe();
}

// Setting the description notifies assistive software, which can announce it.
void StatusLamp::Describe() {
  QString description = DesignText(status_ ? design::kLampOn : design::kLampOff);
  if (!toolTip().isEmpty()) description += QStringLiteral(". ") + toolTip();
  if (description != accessibleDescription()) setAccessibleDescription(description);
}

QColor StatusLamp::CurrentColour() const { return status_ ? kOnColour : kOffColour; }

void StatusLamp::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect()).adjusted(1, 1, -1, -1);
  // A 50-pixel square lamp has bounds 48 wide, so the highlight lies 9.6 up and left of the centre
  // and the gradient's radius is 30.
  QRadialGradient shine(bounds.center() - QPointF(bounds.width() / 5, bounds.height() / 5), bounds.width() / 1.6);
  shine.setColorAt(0, CurrentColour().lighter(160));
  shine.setColorAt(0.6, CurrentColour());
  shine.setColorAt(1, CurrentColour().darker(140));
  painter.setPen(QPen(CurrentColour().darker(200), 1));
  painter.setBrush(shine);
  painter.drawEllipse(bounds);
}

}  // namespace brindex
