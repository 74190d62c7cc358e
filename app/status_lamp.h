#pragma once
// A round lamp: bright green while on, red while off.

#include <QWidget>

namespace brindex {

class StatusLamp : public QWidget {
  Q_OBJECT

 public:
  explicit StatusLamp(QWidget* parent = nullptr);

  bool Status() const { return status_; }
  void SetStatus(bool on);
  QColor CurrentColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool status_ = false;
};

}  // namespace brindex
