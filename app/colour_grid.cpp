/*
 * Lays colour cells out row by row and makes them one keyboard stop. An event filter on each cell
 * watches focus and arrow keys: focus makes a cell current, and an arrow moves the focus and
 * reports the new cell through Chosen, as a click does. Cells are only appended, so an index keeps
 * naming the same cell.
 */
#include "colour_grid.h"

#include <QGridLayout>
#include <QKeyEvent>

#include <algorithm>

#include "colour_cell.h"

namespace brindex {

ColourGrid::ColourGrid(int columns, QWidget* parent) : QWidget(parent), columns_(columns) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
}

ColourCell* ColourGrid::AddCell(std::optional<QColor> colour, const QString& name) {
  const int index = static_cast<int>(cells_.size());
  auto* cell = new ColourCell(colour, this);
  cell->setAccessibleName(name);
  cell->installEventFilter(this);
  connect(cell, &ColourCell::clicked, this, [this, index] { emit Chosen(index); });
  static_cast<QGridLayout*>(layout())->addWidget(cell, index / columns_, index % columns_);
  cells_.push_back(cell);
  // Gives the new cell its focus policy; while current_ is still 0, the first cell is the Tab
  // stop.
  SetCurrent(current_);
  return cell;
}

// Only the current cell is a Tab stop; the others take the focus from a
// click or an arrow key.
void ColourGrid::SetCurrent(int index) {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return;
  current_ = index;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i]->setFocusPolicy(static_cast<int>(i) == index ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool ColourGrid::eventFilter(QObject* watched, QEvent* event) {
  const int index = IndexOf(watched);
  if (index < 0) return false;
  if (event->type() == QEvent::FocusIn) {
    SetCurrent(index);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Arrows on the numeric keypad carry this modifier and still count; with Shift, Ctrl or Alt the
  // key goes on to the cell.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
      key->key() != Qt::Key_Down) {
    return false;
  }
  // At an edge the arrow does nothing; it never leaves the grid.
  if (const int next = Neighbour(index, key->key()); next >= 0) {
    cells_[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
    emit Chosen(next);
  }
  // Taken even at an edge, or the button's own arrow handling could move the focus.
  return true;
}

int ColourGrid::IndexOf(QObject* cell) const {
  const auto found = std::find(cells_.begin(), cells_.end(), cell);
  return found == cells_.end() ? -1 : static_cast<int>(found - cells_.begin());
}

int ColourGrid::Neighbour(int index, int key) const {
  const int count = static_cast<int>(cells_.size());
  const int column = index % columns_;
  int next = -1;
  if (key == Qt::Key_Up) {
    next = index - columns_;
  } else if (key == Qt::Key_Down) {
    next = index + columns_;
  } else {
    // In a right-to-left layout the columns are mirrored, so Left leads to the higher index.
    const bool back = (key == Qt::Key_Left) != (layoutDirection() == Qt::RightToLeft);
    if (back && column > 0) next = index - 1;
    if (!back && column + 1 < columns_) next = index + 1;
  }
  // With 8 columns and 48 cells, Up from 3 gives -5 and Down from 45 gives 53; both become -1.
  return next >= 0 && next < count ? next : -1;
}

}  // namespace brindex
