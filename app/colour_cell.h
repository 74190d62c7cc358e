#pragma once
// One clickable cell of the colour dialog: a colour, or an empty custom slot.
// Assistive software reads its colour in its description. A ring shows the
// chosen cell, a dotted one the cell with the focus.

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace brindex {

class ColourCell : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ColourCell(std::optional<QColor> colour, QWidget* parent = nullptr);

  const std::optional<QColor>& Colour() const { return colour_; }
  void SetColour(std::optional<QColor> colour);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  std::optional<QColor> colour_;
};

}  // namespace brindex
