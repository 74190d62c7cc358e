/*
 * Runs the modal choice of a colour from a basic palette, 16 custom slots or three number fields.
 * Each palette is a ColourGrid that reports an index through Chosen, by click or arrow key. A
 * basic cell, a filled slot or an edited field leads to SetColour, which stores colour_ and has
 * ShowComponents refresh the fields, the preview and the basic marks. The add button writes
 * colour_ into the slot at selected_slot_, a mark kept apart from the colour. The constructor
 * builds the widgets before it marks a slot and shows the preset, because both steps reach into
 * them.
 */
#include "colour_picker_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "colour_cell.h"
#include "colour_grid.h"
#include "colour_swatch.h"
#include "qt_colour.h"
#include "wheel_with_focus.h"
#include "whole_frames.h"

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

std::optional<QColor> SlotColour(const std::optional<ColourValue>& slot) {
  if (!slot) return std::nullopt;
  return ToQColor(*slot);
}

QSpinBox* ComponentField(QWidget* parent) {
  auto* field = new WheelWithFocus<QSpinBox>(parent);
  // The default upper limit of a spin box is 99, too low for a colour component.
  field->setRange(0, 255);
  return field;
}

}  // namespace

ColourPickerDialog::ColourPickerDialog(ColourValue preset, const CustomColours& custom_colours, QWidget* parent)
    : QDialog(parent), colour_(ColourBits(preset)), custom_colours_(custom_colours) {
  setWindowTitle(QStringLiteral("Цвет"));
  setModal(true);
  // In the face of the window that opens it.
  setAttribute(Qt::WA_WindowPropagation);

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
  // Enter on a focused button presses that button; elsewhere it is OK.
  add_button_ = new QPushButton(QStringLiteral("Добавить в дополнительные цвета"), this);
  connect(add_button_, &QPushButton::clicked, this, &ColourPickerDialog::AddToCustomColours);
  mixer->addWidget(add_button_);
  mixer->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  ok_button_ = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
  cancel_button_ = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  ok_button_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The style gives the short texts of the dialog's buttons a least width,
  // and a longer text only a few pixels on either side: the add button's
  // text gets the room that the closer of the others has.
  const auto room = [](const QPushButton* button) {
    // Say OK has a hint of 80 for a text of 20, and Cancel 80 for 45: the rooms are 60 and 35, and
    // an add text of 200 gets at least 235.
    return button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text());
  };
  add_button_->setMinimumWidth(add_button_->fontMetrics().horizontalAdvance(add_button_->text()) +
                               std::min(room(ok_button_), room(cancel_button_)));

  auto* columns = new QHBoxLayout;
  columns->addLayout(palettes);
  columns->addSpacing(fontMetrics().height());
  columns->addLayout(mixer);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons);

  new WholeFrames(*this);

  // The preset stays selected; the first "add" fills the first empty slot.
  MarkCustomSlot(FirstEmptySlot());
  ShowComponents();
}

QWidget* ColourPickerDialog::BuildBasicColours() {
  basic_grid_ = new ColourGrid(kBasicColumns, this);
  for (std::size_t i = 0; i < kBasicColours.size(); ++i) {
    const auto& [r, g, b] = kBasicColours[i];
    basic_grid_->AddCell(QColor(r, g, b), QStringLiteral("Основной цвет %1").arg(i + 1));
  }
  connect(basic_grid_, &ColourGrid::Chosen, this, [this](int index) {
    // The grid numbers its cells in the order they were added, so the index fits BasicCells. Each
    // basic cell was given a colour, which the dereference relies on.
    SetColour(ToColourValue(*BasicCells()[static_cast<std::size_t>(index)]->Colour()));
  });
  return basic_grid_;
}

QWidget* ColourPickerDialog::BuildCustomColours() {
  custom_grid_ = new ColourGrid(kCustomColumns, this);
  for (std::size_t i = 0; i < custom_colours_.size(); ++i) {
    custom_grid_->AddCell(SlotColour(custom_colours_[i]), QStringLiteral("Дополнительный цвет %1").arg(i + 1));
  }
  // An arrow key selects a slot just as a click does, so walking over filled slots changes the
  // current colour along the way.
  connect(custom_grid_, &ColourGrid::Chosen, this, &ColourPickerDialog::SelectCustomSlot);
  return custom_grid_;
}

const std::vector<ColourCell*>& ColourPickerDialog::BasicCells() const { return basic_grid_->Cells(); }
const std::vector<ColourCell*>& ColourPickerDialog::CustomCells() const { return custom_grid_->Cells(); }

QWidget* ColourPickerDialog::BuildComponents() {
  auto* box = new QWidget(this);
  auto* form = new QFormLayout(box);
  form->setContentsMargins(0, 0, 0, 0);
  red_ = ComponentField(box);
  green_ = ComponentField(box);
  blue_ = ComponentField(box);
  form->addRow(QStringLiteral("Красный:"), red_);
  form->addRow(QStringLiteral("Зелёный:"), green_);
  form->addRow(QStringLiteral("Синий:"), blue_);
  // All three fields exist before the first is connected, since the handler reads every one of
  // them.
  for (QSpinBox* field : {red_, green_, blue_}) {
    connect(field, &QSpinBox::valueChanged, this, [this] {
      // The change comes from ShowComponents, not the user; colour_ is already set.
      if (showing_) return;
      SetColour(ToColourValue(QColor(red_->value(), green_->value(), blue_->value())));
    });
  }
  return box;
}

ColourValue ColourPickerDialog::Colour() const { return colour_; }

void ColourPickerDialog::SetColour(ColourValue colour) {
  colour_ = ColourBits(colour);
  ShowComponents();
}

void ColourPickerDialog::SelectCustomSlot(int slot) {
  if (slot < 0 || slot >= static_cast<int>(CustomCells().size())) return;
  // A click toggles the cell before reporting it, so the marks are set again here even when the
  // slot was already the selected one.
  MarkCustomSlot(slot);
  // An empty slot takes the mark but leaves the current colour, ready to be added there.
  if (const auto& colour = custom_colours_[static_cast<std::size_t>(slot)]) SetColour(*colour);
}

void ColourPickerDialog::AddToCustomColours() {
  // MarkCustomSlot is given only indexes within the slots, so selected_slot_ needs no check here.
  const auto slot = static_cast<std::size_t>(selected_slot_);
  custom_colours_[slot] = colour_;
  CustomCells()[slot]->SetColour(ToQColor(colour_));
  // Slot 15 is followed by 16 % 16 = 0. Later adds go on over filled slots, replacing their
  // colours.
  MarkCustomSlot((selected_slot_ + 1) % static_cast<int>(CustomCells().size()));
}

void ColourPickerDialog::MarkCustomSlot(int slot) {
  selected_slot_ = slot;
  for (std::size_t i = 0; i < CustomCells().size(); ++i) {
    CustomCells()[i]->setChecked(static_cast<int>(i) == slot);
  }
  // Tab into the custom grid then lands on the slot that the next add fills.
  custom_grid_->SetCurrent(slot);
}

int ColourPickerDialog::FirstEmptySlot() const {
  for (std::size_t i = 0; i < custom_colours_.size(); ++i) {
    if (!custom_colours_[i]) return static_cast<int>(i);
  }
  // All slots are full: the first add starts over at slot 0 and replaces its colour.
  return 0;
}

void ColourPickerDialog::ShowComponents() {
  // Each setValue that changes a field fires its handler at once. Unguarded, a change from black
  // to (10, 20, 30) would store (10, 0, 0) after the first call, while green and blue still held
  // 0.
  showing_ = true;
  const QColor colour = ToQColor(colour_);
  red_->setValue(colour.red());
  green_->setValue(colour.green());
  blue_->setValue(colour.blue());
  preview_->SetFill(colour);
  MarkSelectedBasicColour();
  showing_ = false;
}

void ColourPickerDialog::MarkSelectedBasicColour() {
  for (std::size_t i = 0; i < BasicCells().size(); ++i) {
    ColourCell* cell = BasicCells()[i];
    cell->setChecked(ToColourValue(*cell->Colour()) == colour_);
    // A colour that is not in the table matches no cell; the Tab stop then stays at the last
    // current cell.
    if (cell->isChecked()) basic_grid_->SetCurrent(static_cast<int>(i));
  }
}

std::optional<PickedColour> ColourPickerDialog::Ask(QWidget* parent, ColourValue preset,
                                              const CustomColours& custom_colours) {
  ColourPickerDialog dialog(preset, custom_colours, parent);
  // Cancelling also loses the colours added to slots, which went into the dialog's own copy.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return PickedColour{dialog.Colour(), dialog.CustomColoursNow()};
}

}  // namespace brindex
