#pragma once
// The program's own colour dialog, in place of the toolkit's: that one
// stores its custom colours in a settings file, which the program must not
// write. This one keeps nothing of its own: the custom colours come in with
// each opening and go back to the caller.

#include <QDialog>

#include <vector>

#include "colour_chooser.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace brindex {

class ColourCell;
class ColourGrid;
class ColourPreview;

class ColourPickerDialog : public QDialog {
  Q_OBJECT

 public:
  ColourPickerDialog(ColourValue preset, const CustomColours& custom_colours, QWidget* parent = nullptr);

  // Asks through a dialog of its own, run modally.
  static std::optional<PickedColour> Ask(QWidget* parent, ColourValue preset, const CustomColours& custom_colours);

  ColourValue Colour() const;
  void SetColour(ColourValue colour);
  const CustomColours& CustomColoursNow() const { return custom_colours_; }

  // The slot that the next "add" fills; picking a set slot also selects its colour.
  void SelectCustomSlot(int slot);
  // Puts the current colour into the selected slot and moves to the next.
  void AddToCustomColours();

  const std::vector<ColourCell*>& BasicCells() const;
  const std::vector<ColourCell*>& CustomCells() const;
  QPushButton* AddButton() const { return add_button_; }
  QPushButton* OkButton() const { return ok_button_; }
  QPushButton* CancelButton() const { return cancel_button_; }

 private:
  QWidget* BuildBasicColours();
  QWidget* BuildCustomColours();
  QWidget* BuildComponents();
  void ShowComponents();
  void MarkSelectedBasicColour();
  void MarkCustomSlot(int slot);
  int FirstEmptySlot() const;

  ColourValue colour_;
  CustomColours custom_colours_;
  int selected_slot_ = 0;
  bool showing_ = false;  // set while the fields are refreshed from colour_
  ColourGrid* basic_grid_ = nullptr;
  ColourGrid* custom_grid_ = nullptr;
  QSpinBox* red_ = nullptr;
  QSpinBox* green_ = nullptr;
  QSpinBox* blue_ = nullptr;
  ColourPreview* preview_ = nullptr;
  QPushButton* add_button_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace brindex
