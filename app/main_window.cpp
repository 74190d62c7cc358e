#include "main_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <string_view>
#include <utility>
#include <vector>

#include "colour_swatch.h"
#include "decimal_spin_field.h"
#include "design_scale.h"
#include "design_text.h"
#include "integer_spin_field.h"
#include "qt_colour.h"
#include "screen_placement.h"
#include "slider.h"
#include "status_lamp.h"
#include "text_face.h"
#include "window_accessibility.h"

namespace brindex {
namespace {

using design::ControlKind;
using design::LabelFit;

QRect Scaled(const DesignScale& scale, const design::Box& box) {
  return scale(box.left, box.top, box.width, box.height);
}

// The scale at which every label of a fixed box holds its text.
DesignScale FitDesign(const QFontMetrics& metrics) {
  std::vector<DesignedText> texts;
  for (const design::SettingControl& control : design::kSettingControls) {
    const design::Label& label = control.label;
    if (label.fit == LabelFit::kText) continue;
    texts.push_back({DesignText(label.text), label.box.width, label.box.height, label.word_wrap});
  }
  return DesignScale::Fitting(metrics, texts);
}

// A label as the design fits it: in its box, where its text wraps when asked
// to; or sized to its text, keeping its width when it wraps.
QLabel* NewLabel(QWidget& area, const design::Label& design, const DesignScale& scale) {
  auto* label = new QLabel(DesignText(design.text), &area);
  label->setObjectName(DesignText(design.name));
  label->setWordWrap(design.word_wrap);
  const QRect box = Scaled(scale, design.box);
  switch (design.fit) {
    case LabelFit::kBox:
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setGeometry(box);
      break;
    case LabelFit::kTextCentred:
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      label->setGeometry(box.left(), box.top(), box.width(), label->heightForWidth(box.width()));
      break;
    case LabelFit::kText:
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->move(box.topLeft());
      label->adjustSize();
      break;
  }
  return label;
}

// A framed control (a field, a button) in its designed box, sized in whole
// device pixels so that its frame shows whole.
void PlaceFramed(QWidget& control, const design::Box& box, const DesignScale& scale) {
  control.setGeometry(WithWholeDeviceSize(Scaled(scale, box), control.devicePixelRatioF()));
}

// The control of one setting, in its designed box.
QWidget* NewControl(QWidget& area, const design::SettingControl& design, const DesignScale& scale) {
  QWidget* control = nullptr;
  switch (design.kind) {
    case ControlKind::kIntegerField:
      control = new IntegerSpinField(*design.setting, &area);
      break;
    case ControlKind::kDecimalField:
      control = new DecimalSpinField(*design.setting, &area);
      break;
    case ControlKind::kSlider:
      control = new Slider(*design.setting, &area);
      break;
    case ControlKind::kSwatch:
      control = new ColourSwatch(ToQColor(design.designed_fill), &area);
      break;
  }
  control->setObjectName(DesignText(design.name));
  if (design.kind == ControlKind::kSwatch) {
    control->setGeometry(Scaled(scale, design.box));
  } else {
    PlaceFramed(*control, design.box, scale);
  }
  return control;
}

QPushButton* NewButton(QWidget& area, const design::Button& design, const DesignScale& scale) {
  auto* button = new QPushButton(DesignText(design.text), &area);
  button->setObjectName(DesignText(design.name));
  PlaceFramed(*button, design.box, scale);
  // Enter presses a button only while it has the focus; the window has no
  // default button.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

TMainWindow::TMainWindow(std::unique_ptr<HidBackend> backend, AskForColour ask, QWidget* parent)
    : QWidget(parent),
      HidController(std::make_unique<HidDeviceController>(std::move(backend))),
      ColorDialog(std::move(ask)),
      link_(*HidController, shown_) {
  InstallWindowAccessibility();
  BuildDesign();
  WireEvents();
  FormCreate();
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::BuildDesign() {
  setWindowTitle(DesignText(design::kTitle));
  if (const QFont face = FontForRussianText(font()); face != font()) setFont(face);
  const DesignScale scale = FitDesign(fontMetrics());

  auto* area = new QWidget;
  area->setFixedSize(scale(design::kClientArea.width), scale(design::kClientArea.height));
  BuildControls(*area, scale);

  // The design sits in a scroll area so that resizing moves no control and
  // a window smaller than its contents scrolls.
  scroll_area_ = new QScrollArea(this);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setFocusPolicy(Qt::NoFocus);
  scroll_area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_area_->setWidgetResizable(false);
  scroll_area_->setWidget(area);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_area_);

  QWidget* previous = nullptr;
  for (std::string_view name : design::kTabOrder) {
    QWidget* next = area->findChild<QWidget*>(DesignText(name), Qt::FindDirectChildrenOnly);
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }

  resize(area->size());
  move(design::kClientArea.left, design::kClientArea.top);
  new ScreenPlacement(*this, *scroll_area_);
}

// Every control of the design with its label, whose text announces the
// control; no label takes a click. The members point at them.
void TMainWindow::BuildControls(QWidget& area, const DesignScale& scale) {
  Label2 = NewLabel(area, design::kHiddenLabel, scale);
  Label2->setVisible(false);
  for (const design::SettingControl& control : design::kSettingControls) {
    QLabel* label = NewLabel(area, control.label, scale);
    NewControl(area, control, scale)->setAccessibleName(label->text().trimmed());
  }
  const auto designed = [&area]<class Widget>(Widget*& member, std::string_view name) {
    member = area.findChild<Widget*>(DesignText(name), Qt::FindDirectChildrenOnly);
  };
  designed(LEDs_all, "LEDs_all");
  designed(JvLabel1, "JvLabel1");
  designed(Idle_LEDs, "Idle_LEDs");
  designed(JvLabel2, "JvLabel2");
  designed(ON_time, "ON_time");
  designed(JvLabel3, "JvLabel3");
  designed(Delay_time, "Delay_time");
  designed(JvLabel4, "JvLabel4");
  designed(Sensor_time, "Sensor_time");
  designed(JvLabel5, "JvLabel5");
  designed(MainColor, "MainColor");
  designed(Label1, "Label1");
  designed(IdleColor, "IdleColor");
  designed(Label3, "Label3");
  designed(JvLabel6, "JvLabel6");
  designed(Photo_time, "Photo_time");
  designed(PhotoLabel, "PhotoLabel");
  designed(PhotoLevel, "PhotoLevel");
  PhotoLabel->setEnabled(false);
  PhotoLevel->setEnabled(false);

  Read_btn = NewButton(area, design::kReadButton, scale);
  Write_btn = NewButton(area, design::kWriteButton, scale);
  Device_status_LED = new StatusLamp(&area);
  Device_status_LED->setGeometry(Scaled(scale, design::kLampBox));
  Label8 = NewLabel(area, design::kLampLabel, scale);
  Device_status_LED->setAccessibleName(Label8->text());
}

void TMainWindow::WireEvents() {
  HidController->SetDevThreadSleepTime(50);
  link_.ConnectEvents();

  connect(Read_btn, &QPushButton::clicked, this, &TMainWindow::Read_btnClick);
  connect(Write_btn, &QPushButton::clicked, this, &TMainWindow::Write_btnClick);
  connect(MainColor, &ColourSwatch::Pressed, this, &TMainWindow::MainColorMouseDown);
  connect(IdleColor, &ColourSwatch::Pressed, this, &TMainWindow::IdleColorMouseDown);
}

}  // namespace brindex
