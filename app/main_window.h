#pragma once
// The program's one window: the settings fields, the two commands, the
// colour swatches and the lamp that shows whether a controller is bound.

#include <QWidget>

#include <memory>

#include "colour_chooser.h"
#include "device/device_link.h"
#include "device/hid_backend.h"
#include "device/hid_device_controller.h"
#include "protocol/settings_report.h"
#include "protocol/settings_values.h"
#include "window_loss_watch.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace brindex {

class ColourSwatch;
class DecimalSpinField;
class DesignScale;
class IntegerSpinField;
class Slider;
class StatusLamp;

// Made before the link, which is built on it.
struct HidControllerComponent {
  std::unique_ptr<HidDeviceController> HidController;
};

// The window is built on its device link: the link's handlers are the
// window's own, wired by the link to HidController, and the link tells the
// window what to show through LinkView.
class TMainWindow : public QWidget, public LinkView, private HidControllerComponent, private DeviceLink {
  Q_OBJECT

 public:
  // `backend` gives the HID devices; `ask` asks the user for a colour (the
  // program's own dialog unless a test answers instead).
  explicit TMainWindow(std::unique_ptr<HidBackend> backend, AskForColour ask = {}, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // The components, in their designed order. The window owns them all.
  // XPManifest1 has no run-time role and so is no member: the manifest is
  // app/resources/brindex.manifest, which the Windows build links in.
  using HidControllerComponent::HidController;
  StatusLamp* Device_status_LED = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label8 = nullptr;
  IntegerSpinField* LEDs_all = nullptr;
  QLabel* JvLabel1 = nullptr;
  IntegerSpinField* Idle_LEDs = nullptr;
  QLabel* JvLabel2 = nullptr;
  IntegerSpinField* ON_time = nullptr;
  QLabel* JvLabel3 = nullptr;
  IntegerSpinField* Delay_time = nullptr;
  QLabel* JvLabel4 = nullptr;
  DecimalSpinField* Sensor_time = nullptr;
  QLabel* JvLabel5 = nullptr;
  QPushButton* Read_btn = nullptr;
  QPushButton* Write_btn = nullptr;
  ColourChooser ColorDialog;
  ColourSwatch* MainColor = nullptr;
  QLabel* Label1 = nullptr;
  ColourSwatch* IdleColor = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* JvLabel6 = nullptr;
  IntegerSpinField* Photo_time = nullptr;
  QLabel* PhotoLabel = nullptr;
  Slider* PhotoLevel = nullptr;

  // The bound controller, or none; the HID access layer owns it.
  using DeviceLink::ActiveDevice;

  // Handlers, wired as the design says.
  using DeviceLink::HidControllerArrival;
  using DeviceLink::HidControllerRemoval;
  using DeviceLink::HidControllerEnumerate;
  using DeviceLink::RXData;
  using DeviceLink::HidControllerDeviceDataError;
  using DeviceLink::SendData;
  void Read_btnClick();
  void Write_btnClick();
  void MainColorMouseDown();
  void IdleColorMouseDown();
  void FormCreate();

  // The settings as the fields and the colour values hold them now: what
  // Write sends.
  SettingsValues GatherSettings() const;

  // The values kept beside the fields for the whole run.
  const ReportBytes& ReportBuffer() const { return report_buffer_; }
  ColourValue MainColorValue() const { return main_colour_value_; }
  ColourValue IdleColorValue() const { return idle_colour_value_; }

  // LinkView
  void ControllerBound(bool bound) override;
  void PhotoSensorPresent(bool present) override;
  void ReadFailed() override;
  void SettingsReceived(const SettingsValues& values) override;
  void OpenFailed(const OpenFailure& failure) override;

 private:
  void BuildDesign();
  void BuildControls(QWidget& area, const DesignScale& scale);
  void WireEvents();
  void ChooseColour(ColourValue& value, ColourSwatch& swatch);

  ReportBytes report_buffer_{};
  ColourValue main_colour_value_ = 0;
  ColourValue idle_colour_value_ = 0;
  QScrollArea* scroll_area_ = nullptr;
  WindowLossWatch loss_watch_{*this};
};

}  // namespace brindex
