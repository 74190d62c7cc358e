#pragma once
// The program's one window: the settings fields, the two commands, the
// colour swatches and the lamp that shows whether a controller is bound.

#include <QWidget>

#include <cstdint>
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

// The window has its HID device controller and its link to the bound
// controller; the link's handlers keep their designed names on the window,
// and the link tells the window what to show through a view of it.
class TMainWindow : public QWidget {
  Q_OBJECT

 public:
  // `backend` gives the HID devices; `ask` asks the user for a colour (the
  // program's own dialog unless a test answers instead).
  explicit TMainWindow(std::unique_ptr<HidBackend> backend, AskForColour ask = {}, QWidget* parent = nullptr);
  ~TMainWindow() override;

  // The components, in their designed order. The window owns them all.
  // XPManifest1 has no run-time role and so is no member: the manifest is
  // app/resources/brindex.manifest, which the Windows build links in.
  std::unique_ptr<HidDeviceController> HidController;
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
  HidDevice* ActiveDevice() const { return link_.ActiveDevice(); }

  // Handlers, wired as the design says; the device's are the link's.
  void HidControllerArrival(HidDevice& HidDev) { link_.HidControllerArrival(HidDev); }
  void HidControllerRemoval(HidDevice& HidDev) { link_.HidControllerRemoval(HidDev); }
  bool HidControllerEnumerate(HidDevice& HidDev, int Idx) { return link_.HidControllerEnumerate(HidDev, Idx); }
  void RXData(HidDevice& HidDev, std::uint8_t ReportID, const std::uint8_t* Data, std::uint16_t Size) {
    link_.RXData(HidDev, ReportID, Data, Size);
  }
  void HidControllerDeviceDataError(HidDevice& HidDev, std::uint32_t Error) {
    link_.HidControllerDeviceDataError(HidDev, Error);
  }
  void SendData(const ReportBytes& ReportBuffer) { link_.SendData(ReportBuffer); }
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

  // What the link shows in the window.
  void ControllerBound(bool bound);
  void PhotoSensorPresent(bool present);
  void ReadFailed();
  void SettingsReceived(const SettingsValues& values);
  void OpenFailed(const OpenFailure& failure);

 private:
  void BuildDesign();
  void BuildControls(QWidget& area, const DesignScale& scale);
  void WireEvents();
  void ChooseColour(ColourValue& value, ColourSwatch& swatch);

  // The window as the link sees it.
  class Shown : public LinkView {
   public:
    explicit Shown(TMainWindow& window) : window_(window) {}
    void ControllerBound(bool bound) override { window_.ControllerBound(bound); }
    void PhotoSensorPresent(bool present) override { window_.PhotoSensorPresent(present); }
    void ReadFailed() override { window_.ReadFailed(); }
    void SettingsReceived(const SettingsValues& values) override { window_.SettingsReceived(values); }
    void OpenFailed(const OpenFailure& failure) override { window_.OpenFailed(failure); }

   private:
    TMainWindow& window_;
  };

  ReportBytes report_buffer_{};
  ColourValue main_colour_value_ = 0;
  ColourValue idle_colour_value_ = 0;
  QScrollArea* scroll_area_ = nullptr;
  WindowLossWatch loss_watch_{*this};
  // Declared after HidController, which the link is built on, and destroyed
  // before it.
  Shown shown_{*this};
  DeviceLink link_;
};

}  // namespace brindex
