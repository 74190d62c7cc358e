#pragma once
// A grid of colour cells that the keyboard reaches as one stop: Tab comes
// to the grid's current cell, and the arrow keys move through the cells,
// choosing each as they reach it, as the system's own colour dialog does.
// A click chooses a cell too.

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace brindex {

class ColourCell;

class ColourGrid : public QWidget {
  Q_OBJECT

 public:
  ColourGrid(int columns, QWidget* parent = nullptr);

  // A cell at the next place, row by row; `name` is what assistive
  // software calls it.
  ColourCell* AddCell(std::optional<QColor> colour, const QString& name);
  const std::vector<ColourCell*>& Cells() const { return cells_; }

  // The cell that Tab comes to.
  void SetCurrent(int index);

 signals:
  void Chosen(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int IndexOf(QObject* cell) const;
  // The cell one step away from `index` in the arrow's direction, or -1
  // at the grid's edge.
  int Neighbour(int index, int key) const;

  const int columns_;
  int current_ = 0;
  std::vector<ColourCell*> cells_;
};

}  // namespace brindex
