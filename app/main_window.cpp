#include "main_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <type_traits>
#include <utility>
#include <vector>

#include "colour_swatch.h"
#include "decimal_spin_field.h"
#include "design_scale.h"
#include "integer_spin_field.h"
#include "protocol/setting_table.h"
#include "qt_colour.h"
#include "screen_placement.h"
#include "slider.h"
#include "status_lamp.h"
#include "text_face.h"
#include "window_accessibility.h"

namespace brindex {
namespace {

// The area that the design fills: the designed outer size of 421 x 606 less
// the frame and caption it was drawn with.
constexpr int kDesignedClientWidth = 413;
constexpr int kDesignedClientHeight = 579;
constexpr int kDesignedLeft = 813;
constexpr int kDesignedTop = 132;

constexpr ColourValue kIdleSwatchDesignedFill = 0x0080F0;  // (240, 128, 0)

// A label's designed text and box (left, top, width, height).
struct LabelDesign {
  QString text;
  QRect box;
  bool word_wrap;
};

const LabelDesign kJvLabel1{QStringLiteral("Количество светодиодов в ленте"), {168, 36, 193, 13}, false};
const LabelDesign kJvLabel2{QStringLiteral("Количество светодиодов подсветки в режиме ожидания "),
                            {168, 68, 185, 26}, true};
const LabelDesign kJvLabel3{QStringLiteral("Время включения лестницы после срабатывания датчика, сек"),
                            {168, 108, 177, 39}, true};
const LabelDesign kJvLabel4{QStringLiteral("Задержка между полным включением и началов выключения лестницы, сек"),
                            {168, 148, 209, 26}, true};
const LabelDesign kJvLabel5{QStringLiteral("Минимальная длина сигнала от сенсора, сек"), {168, 188, 209, 26}, true};
const LabelDesign kJvLabel6{QStringLiteral("Минимальная длина сигнала от фотосенсора, сек"), {168, 228, 193, 29}, true};
const LabelDesign kPhotoLabel{QStringLiteral("Чувствительность фотосенсора"), {168, 274, 177, 21}, true};
// Sizes itself to its text, keeping its width: its lines must stay above the swatch.
const LabelDesign kLabel3{QStringLiteral("Подсветка в режиме ожидания"), {232, 352, 110, 26}, true};

QRect Scaled(const DesignScale& scale, const QRect& box) {
  return scale(box.left(), box.top(), box.width(), box.height());
}

DesignScale FitDesign(const QFontMetrics& metrics) {
  std::vector<DesignedText> texts;
  for (const LabelDesign* label :
       {&kJvLabel1, &kJvLabel2, &kJvLabel3, &kJvLabel4, &kJvLabel5, &kJvLabel6, &kPhotoLabel, &kLabel3}) {
    texts.push_back({label->text, label->box.width(), label->box.height(), label->word_wrap});
  }
  return DesignScale::Fitting(metrics, texts);
}

// A label with a fixed box; its text wraps within it when asked to.
QLabel* BoxLabel(QWidget& area, const LabelDesign& design, const DesignScale& scale) {
  auto* label = new QLabel(design.text, &area);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(design.word_wrap);
  label->setGeometry(Scaled(scale, design.box));
  return label;
}

// A framed control (a field, a button) in its designed box, sized in whole
// device pixels so that its frame shows whole.
void PlaceFramed(QWidget& control, const QRect& box, const DesignScale& scale) {
  control.setGeometry(WithWholeDeviceSize(Scaled(scale, box), control.devicePixelRatioF()));
}

// A field of `setting` in its designed box.
template <class Field>
Field* NewField(QWidget& area, const Setting& setting, const QRect& box, const DesignScale& scale) {
  auto* field = new Field(setting, &area);
  PlaceFramed(*field, box, scale);
  return field;
}

// A label that sizes itself to its text; with word wrap it keeps its width.
QLabel* FittedLabel(QWidget& area, const QString& text, const QRect& box, Qt::Alignment alignment,
                    bool word_wrap) {
  auto* label = new QLabel(text, &area);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setWordWrap(word_wrap);
  if (word_wrap) {
    label->setGeometry(box.left(), box.top(), box.width(), label->heightForWidth(box.width()));
  } else {
    label->move(box.topLeft());
    label->adjustSize();
  }
  return label;
}

}  // namespace

TMainWindow::TMainWindow(std::unique_ptr<HidBackend> backend, AskForColour ask, QWidget* parent)
    : QWidget(parent),
      HidControllerComponent{std::make_unique<HidDeviceController>(std::move(backend))},
      DeviceLink(*HidController, *this),
      ColorDialog(std::move(ask)) {
  InstallWindowAccessibility();
  BuildDesign();
  WireEvents();
  FormCreate();
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::BuildDesign() {
  setWindowTitle(QStringLiteral("Brindex v3.1"));
  if (const QFont face = FontForRussianText(font()); face != font()) setFont(face);
  const DesignScale scale = FitDesign(fontMetrics());

  auto* area = new QWidget;
  area->setFixedSize(scale(kDesignedClientWidth), scale(kDesignedClientHeight));
  BuildFields(*area, scale);
  BuildColours(*area, scale);
  BuildCommandsAndLamp(*area, scale);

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

  setTabOrder(LEDs_all, Idle_LEDs);
  setTabOrder(Idle_LEDs, ON_time);
  setTabOrder(ON_time, Delay_time);
  setTabOrder(Delay_time, Sensor_time);
  setTabOrder(Sensor_time, Read_btn);
  setTabOrder(Read_btn, Write_btn);
  setTabOrder(Write_btn, Photo_time);
  setTabOrder(Photo_time, PhotoLevel);

  resize(area->size());
  move(kDesignedLeft, kDesignedTop);
  new ScreenPlacement(*this, *scroll_area_);
}

void TMainWindow::BuildFields(QWidget& area, const DesignScale& scale) {
  Label2 = BoxLabel(area, {QStringLiteral(">"), {32, 8, 6, 13}, false}, scale);
  Label2->setVisible(false);

  // The fields top to bottom, each with the label to its right, whose text
  // announces the field; no label takes a click.
  const auto label = [&](QLabel*& member, const LabelDesign& design) {
    return member = BoxLabel(area, design, scale);
  };
  const auto field = [&](auto*& member, const Setting& setting, const QRect& box) -> QWidget* {
    return member = NewField<std::remove_reference_t<decltype(*member)>>(area, setting, box, scale);
  };
  const struct {
    QLabel* label;
    QWidget* field;
  } rows[] = {
      {label(JvLabel1, kJvLabel1), field(LEDs_all, settings::kLedCount, {32, 32, 121, 21})},
      {label(JvLabel2, kJvLabel2), field(Idle_LEDs, settings::kIdleLedCount, {32, 72, 121, 21})},
      {label(JvLabel3, kJvLabel3), field(ON_time, settings::kOnTime, {32, 112, 121, 21})},
      {label(JvLabel4, kJvLabel4), field(Delay_time, settings::kDelayTime, {32, 152, 121, 21})},
      {label(JvLabel5, kJvLabel5), field(Sensor_time, settings::kSensorTime, {32, 192, 121, 21})},
      {label(JvLabel6, kJvLabel6), field(Photo_time, settings::kPhotoTime, {32, 232, 121, 21})},
      {label(PhotoLabel, kPhotoLabel), field(PhotoLevel, settings::kPhotoLevel, {24, 296, 353, 40})},
  };
  for (const auto& row : rows) row.field->setAccessibleName(row.label->text().trimmed());

  PhotoLabel->setEnabled(false);
  PhotoLevel->setEnabled(false);
}

void TMainWindow::BuildColours(QWidget& area, const DesignScale& scale) {
  Label3 = FittedLabel(area, kLabel3.text, Scaled(scale, kLabel3.box), Qt::AlignHCenter, true);
  Label1 = FittedLabel(area, QStringLiteral("Основной цвет"), scale(72, 360, 76, 13), Qt::AlignLeft, false);

  MainColor = new ColourSwatch(Qt::white, &area);
  MainColor->setGeometry(scale(56, 384, 113, 73));
  MainColor->setAccessibleName(Label1->text());
  IdleColor = new ColourSwatch(ToQColor(kIdleSwatchDesignedFill), &area);
  IdleColor->setGeometry(scale(232, 384, 113, 73));
  IdleColor->setAccessibleName(Label3->text());
}

void TMainWindow::BuildCommandsAndLamp(QWidget& area, const DesignScale& scale) {
  Read_btn = new QPushButton(QStringLiteral("Прочитать настройки"), &area);
  PlaceFramed(*Read_btn, {32, 480, 161, 33}, scale);
  Write_btn = new QPushButton(QStringLiteral("Записать настройки"), &area);
  PlaceFramed(*Write_btn, {208, 480, 161, 33}, scale);
  // Enter presses a button only while it has the focus; the window has no
  // default button.
  Read_btn->setAutoDefault(true);
  Write_btn->setAutoDefault(true);

  Device_status_LED = new StatusLamp(&area);
  Device_status_LED->setGeometry(scale(32, 520, 17, 17));
  Label8 = FittedLabel(area, QStringLiteral("Готовность устройства"), scale(56, 522, 118, 13), Qt::AlignLeft, false);
  Device_status_LED->setAccessibleName(Label8->text());
}

void TMainWindow::WireEvents() {
  HidController->SetDevThreadSleepTime(50);
  ConnectEvents();

  connect(Read_btn, &QPushButton::clicked, this, &TMainWindow::Read_btnClick);
  connect(Write_btn, &QPushButton::clicked, this, &TMainWindow::Write_btnClick);
  connect(MainColor, &ColourSwatch::Pressed, this, &TMainWindow::MainColorMouseDown);
  connect(IdleColor, &ColourSwatch::Pressed, this, &TMainWindow::IdleColorMouseDown);
}

}  // namespace brindex
