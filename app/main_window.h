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
#include "windows_manifest.h"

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

class TMainWindow : public QWidget, public LinkView {
  Q_OBJECT

 public:
  // `backend` gives the HID devices; `picker` asks the user for a colour
  // (the program's own dialog unless a test answers instead).
  explicit TMainWindow(std::unique_ptr<HidBackend> backend,
                       std::unique_ptr<ColourPicker> picker = nullptr, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // The components, in their designed order. The window owns them all.
  std::unique_ptr<HidDeviceController> HidController;
  StatusLamp* Device_status_LED = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label8 = nullptr;
  WindowsManifest XPManifest1;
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
  HidDevice* ActiveDevice() const { return link_.ActiveDevice(); }

  // Handlers, wired as the design says.
  void HidControllerArrival(HidDevice& HidDev);
  void HidControllerRemoval(HidDevice& HidDev);
  bool HidControllerEnumerate(HidDevice& HidDev, int Idx);
  void RXData(HidDevice& HidDev, std::uint8_t ReportID, const std::uint8_t* Data, std::uint16_t Size);
  void HidControllerDeviceDataError(HidDevice& HidDev, std::uint32_t Error);
  void SendData();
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
  void BuildFields(QWidget& area, const DesignScale& scale);
  void BuildColours(QWidget& area, const DesignScale& scale);
  void BuildCommandsAndLamp(QWidget& area, const DesignScale& scale);
  void WireEvents();
  void ChooseColour(ColourValue& value, ColourSwatch& swatch);

  DeviceLink link_;
  ReportBytes report_buffer_{};
  ColourValue main_colour_value_ = 0;
  ColourValue idle_colour_value_ = 0;
  QScrollArea* scroll_area_ = nullptr;
  WindowLossWatch loss_watch_{*this};
};

}  // namespace brindex
