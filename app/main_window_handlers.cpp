// What the window does on its events: the two commands, the colour choice,
// and the link's changes to the window.

#include <QLabel>

#include "colour_swatch.h"
#include "decimal_spin_field.h"
#include "design_text.h"
#include "device/access_rule.h"
#include "integer_spin_field.h"
#include "main_window.h"
#include "protocol/colour_value.h"
#include "protocol/settings_conversion.h"
#include "qt_colour.h"
#include "slider.h"
#include "status_lamp.h"

namespace brindex {
namespace {

void RefreshSwatch(ColourSwatch& swatch, ColourValue value) { swatch.SetFill(ToQColor(FullBrightColor(value))); }

QString AccessProblemText(const OpenFailure& failure) {
  QString text = DesignText(design::kOpenFailure).arg(QString::fromStdString(failure.text));
  // The udev rule helps only where access was refused.
  if (failure.kind == OpenFailure::Kind::kAccessDenied && kAccessComesFromUdevRule) {
    text += QLatin1Char(' ') + DesignText(design::kAccessHint);
  }
  return text;
}

}  // namespace

void TMainWindow::Read_btnClick() {
  BuildReadRequest(report_buffer_);
  SendData(report_buffer_);
}

void TMainWindow::Write_btnClick() {
  BuildWriteReport(report_buffer_, GatherSettings());
  SendData(report_buffer_);
}

void TMainWindow::MainColorMouseDown() { ChooseColour(main_colour_value_, *MainColor); }

void TMainWindow::IdleColorMouseDown() { ChooseColour(idle_colour_value_, *IdleColor); }

// The colour values start at the settings' defaults; the swatches keep their
// designed fills until the first read or choice.
void TMainWindow::FormCreate() {
  const SettingsValues defaults;
  idle_colour_value_ = defaults.IdleColorValue;
  main_colour_value_ = defaults.MainColorValue;
}

SettingsValues TMainWindow::GatherSettings() const {
  SettingsValues values;
  values.LEDs_all = LEDs_all->Value();
  values.Idle_LEDs = Idle_LEDs->Value();
  values.ON_time = ON_time->Value();
  values.Delay_time = Delay_time->Value();
  values.Sensor_time = Sensor_time->Hundredths();
  values.Photo_time = Photo_time->Value();
  values.PhotoLevel = PhotoLevel->value();
  values.MainColorValue = main_colour_value_;
  values.IdleColorValue = idle_colour_value_;
  return values;
}

// The picker starts from the value, not from what the swatch shows. A
// report decoded while it is open may change the value; a confirmed choice
// overrides it.
void TMainWindow::ChooseColour(ColourValue& value, ColourSwatch& swatch) {
  ColorDialog.Color = value;
  if (!ColorDialog.Execute(this)) return;
  value = ColorDialog.Color;
  RefreshSwatch(swatch, value);
}

void TMainWindow::ControllerBound(bool bound) { Device_status_LED->SetStatus(bound); }

void TMainWindow::PhotoSensorPresent(bool present) {
  PhotoLevel->setEnabled(present);
  PhotoLabel->setEnabled(present);
}

void TMainWindow::ReadFailed() { Label2->setText(DesignText(design::kReadErrorText)); }

void TMainWindow::SettingsReceived(const SettingsValues& values) {
  LEDs_all->SetValue(values.LEDs_all);
  Idle_LEDs->SetValue(values.Idle_LEDs);
  main_colour_value_ = values.MainColorValue;
  RefreshSwatch(*MainColor, main_colour_value_);
  idle_colour_value_ = values.IdleColorValue;
  RefreshSwatch(*IdleColor, idle_colour_value_);
  ON_time->SetValue(values.ON_time);
  Delay_time->SetValue(values.Delay_time);
  Sensor_time->SetHundredths(values.Sensor_time);
  Photo_time->SetValue(values.Photo_time);
  PhotoLevel->setValue(values.PhotoLevel);
}

void TMainWindow::OpenFailed(const OpenFailure& failure) {
  Device_status_LED->SetProblem(failure.Failed() ? AccessProblemText(failure) : QString());
}

}  // namespace brindex
