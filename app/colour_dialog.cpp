/*
 * Lets the user pick a colour from a basic palette, 16 custom slots or three number fields, in a
 * modal dialog. Clicks on coloured cells and edits of the fields meet in SetColour, which stores
 * colour_ and has ShowComponents bring the fields, the preview and the basic marks in line with
 * it. The custom slots have a mark of their own, selected_slot_, which says where the add button
 * writes. Pick runs the dialog and hands back the colour and the slots only if the user accepts.
 */
#include "colour_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

#include "colour_cell.h"
#include "colour_swatch.h"
#include "qt_colour.h"

namespace brindex {
namespace {

constexpr int kBasicColumns = 8;
constexpr int kCustomColumns = 8;

// 6 rows of 8, light to dark, as (red, green, blue).
constexpr std::array<std::array<int, 3>, 48> kBasicColours{{
    {255, 128, 128}, {255, 255, 128}, {128, 255, 128}, {0, 255, 128},
    {128, 255, 255}, {0, 128, 255},   {255, 128, 192}, {255, 128, 255},
    {255, 0, 0},     {255, 255, 0},   {128, 255, 0},   {0, 255, 64},
    {0, 255, 255},   {0, 128, 192},   {128, 128, 192}, {255, 0, 255},
    {128, 64, 64},   {255, 128, 64},  {0, 255, 0},     {0, 128, 128},
    {0, 64, 128},    {128, 128, 255}, {128, 0, 64},    {255, 0, 128},
    {128, 0, 0},     {255, 128, 0},   {0, 128, 0},     {0, 128, 64},
    {0, 0, 255},     {0, 0, 160},     {128, 0, 128},   {128, 0, 255},
    {64, 0, 0},      {128, 64, 0},    {0, 64, 0},      {0, 64, 64},
    {0, 0, 128},     {0, 0, 64},      {64, 0, 64},     {64, 0, 128},
    {0, 0, 0},       {128, 128, 0},   {128, 128, 64},  {128, 128, 128},
    {64, 128, 128},  {192, 192, 192}, {64, 64, 64},    {255, 255, 255},
}};

// An empty slot passes on as no colour, which the cell shows as a dotted outline; black is a
// colour and stays distinct from it.
std::optional<QColor> SlotColour(const std::optional<ColourValue>& slot) {
  if (!slot) return std::nullopt;
  return ToQColor(*slot);
}

QSpinBox* ComponentField(QWidget* parent) {
  auto* field = new QSpinBox(parent);
  // A spin box stops at 99 by default; this range also keeps the components valid for QColor.
  field->setRange(0, 255);
  return field;
}

}  // namespace

ColourDialog::ColourDialog(ColourValue preset, const CustomColours& custom_colours, QWidget* parent)
    : QDialog(parent), colour_(ColourBits(preset)), custom_colours_(custom_colours) {
  setWindowTitle(QStringLiteral("Цвет"));
  setModal(true);

  auto* palettes = new QVBoxLayout;
  palettes->addWidget(new QLabel(QStringLiteral("Основные цвета:"), this));
  palettes->addWidget(BuildBasicColours());
  palettes->addSpacing(fontMetrics().height() / 2);
  palettes->addWidget(new QLabel(QStringLiteral("Дополнительные цвета:"), this));
  palettes->addWidget(BuildCustomColours());
  palettes->addStretch();

  auto* mixer = new QVBoxLayout;
  preview_ = new ColourPreview(ToQColor(colour_), this);
  preview_->setMinimumSize(fontMetrics().height() * 6, fontMetrics().height() * 4);
  preview_->setAccessibleName(QStringLiteral("Цвет"));
  mixer->addWidget(preview_);
  mixer->addWidget(BuildComponents());
  add_button_ = new QPushButton(QStringLiteral("Добавить в дополнительные цвета"), this);
  // With auto-default on, the focused add button would take Enter for itself; with it off, Enter
  // there still presses OK.
  add_button_->setAutoDefault(false);
  connect(add_button_, &QPushButton::clicked, this, &ColourDialog::AddToCustomColours);
  mixer->addWidget(add_button_);
  mixer->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  ok_button_ = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
  cancel_button_ = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  ok_button_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* columns = new QHBoxLayout;
  columns->addLayout(palettes);
  columns->addSpacing(fontMetrics().height());
  columns->addLayout(mixer);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons);

  // The preset stays selected; the first "add" fills the first empty slot.
  MarkCustomSlot(FirstEmptySlot());
  ShowComponents();
}

QWidget* ColourDialog::BuildBasicColours() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  for (std::size_t i = 0; i < kBasicColours.size(); ++i) {
    const auto& [r, g, b] = kBasicColours[i];
    auto* cell = new ColourCell(QColor(r, g, b), box);
    cell->setAccessibleName(QStringLiteral("Основной цвет %1").arg(i + 1));
    // The click has already toggled the cell's check mark by the time this runs. SetColour sets
    // all the basic marks again, so clicking the chosen cell leaves it chosen. Each basic cell is
    // built with a colour, which the dereference needs.
    connect(cell, &ColourCell::clicked, this, [this, cell] { SetColour(ToColorValue(*cell->Colour())); });
    // Index 10 lands in row 1, column 2.
    grid->addWidget(cell, static_cast<int>(i) / kBasicColumns, static_cast<int>(i) % kBasicColumns);
    basic_cells_.push_back(cell);
  }
  return box;
}

QWidget* ColourDialog::BuildCustomColours() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  for (std::size_t i = 0; i < custom_colours_.size(); ++i) {
    auto* cell = new ColourCell(SlotColour(custom_colours_[i]), box);
    cell->setAccessibleName(QStringLiteral("Дополнительный цвет %1").arg(i + 1));
    const int slot = static_cast<int>(i);
    connect(cell, &ColourCell::clicked, this, [this, slot] { SelectCustomSlot(slot); });
    grid->addWidget(cell, slot / kCustomColumns, slot % kCustomColumns);
    custom_cells_.push_back(cell);
  }
  return box;
}

QWidget* ColourDialog::BuildComponents() {
  auto* box = new QWidget(this);
  auto* form = new QFormLayout(box);
  form->setContentsMargins(0, 0, 0, 0);
  red_ = ComponentField(box);
  green_ = ComponentField(box);
  blue_ = ComponentField(box);
  form->addRow(QStringLiteral("Красный:"), red_);
  form->addRow(QStringLiteral("Зелёный:"), green_);
  form->addRow(QStringLiteral("Синий:"), blue_);
  // The handler reads all three fields, so they all exist before any is connected.
  for (QSpinBox* field : {red_, green_, blue_}) {
    connect(field, &QSpinBox::valueChanged, this, [this] {
      // ShowComponents is writing the fields, and the colour is already stored.
      if (showing_) return;
      SetColour(ToColorValue(QColor(red_->value(), green_->value(), blue_->value())));
    });
  }
  return box;
}

ColourValue ColourDialog::Colour() const { return colour_; }

void ColourDialog::SetColour(ColourValue colour) {
  colour_ = ColourBits(colour);
  ShowComponents();
}

void ColourDialog::SelectCustomSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(custom_cells_.size())) return;
  // The mark is set first, which also undoes the toggle from the click. An empty slot only becomes
  // the target of the next add and leaves the current colour alone.
  MarkCustomSlot(slot);
  if (const auto& colour = custom_colours_[static_cast<std::size_t>(slot)]) SetColour(*colour);
}

void ColourDialog::AddToCustomColours() {
  const auto slot = static_cast<std::size_t>(selected_slot_);
  custom_colours_[slot] = colour_;
  custom_cells_[slot]->SetColour(ToQColor(colour_));
  // After slot 15 comes (15 + 1) % 16 = 0. The next slot may be full already, and another add then
  // replaces its colour.
  MarkCustomSlot((selected_slot_ + 1) % static_cast<int>(custom_cells_.size()));
}

void ColourDialog::MarkCustomSlot(int slot) {
  selected_slot_ = slot;
  for (std::size_t i = 0; i < custom_cells_.size(); ++i) {
    custom_cells_[i]->setChecked(static_cast<int>(i) == slot);
  }
}

int ColourDialog::FirstEmptySlot() const {
  for (std::size_t i = 0; i < custom_colours_.size(); ++i) {
    if (!custom_colours_[i]) return static_cast<int>(i);
  }
  // With every slot full, the first add replaces slot 0.
  return 0;
}

void ColourDialog::ShowComponents() {
  // Without the flag, going from (0, 0, 0) to (10, 20, 30) would fire the handler after red alone
  // and store (10, 0, 0) in colour_.
  showing_ = true;
  const QColor colour = ToQColor(colour_);
  red_->setValue(colour.red());
  green_->setValue(colour.green());
  blue_->setValue(colour.blue());
  preview_->SetFill(colour);
  MarkSelectedBasicColour();
  showing_ = false;
}

void ColourDialog::MarkSelectedBasicColour() {
  // The table has no duplicates, so one cell at most is checked, and none for a mixed colour
  // outside the table.
  for (ColourCell* cell : basic_cells_) cell->setChecked(ToColorValue(*cell->Colour()) == colour_);
}

std::optional<PickedColour> ColourDialogPicker::Pick(QWidget* parent, ColourValue preset,
                                                     const CustomColours& custom_colours) {
  ColourDialog dialog(preset, custom_colours, parent);
  // Cancelling drops the colours added to slots as well, since they were written only to the
  // dialog's own copy.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return PickedColour{dialog.Colour(), dialog.CustomColoursNow()};
}

}  // namespace brindex
