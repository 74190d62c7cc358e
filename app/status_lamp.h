#pragma once
// A round lamp: bright green while on, red while off. Its tooltip may say
// why it is off. Assistive software reads «подключено» or «не подключено»
// in its description, followed by that reason, and is told of each change.

#include <QString>
#include <QWidget>

namespace brindex {

class StatusLamp : public QWidget {
  Q_OBJECT

 public:
  explicit StatusLamp(QWidget* parent = nullptr);

  bool Status() const { return status_; }
  void SetStatus(bool on);
  QColor CurrentColour() const;

  // Shown as the tooltip; empty for none.
  void SetProblem(const QString& problem);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  bool status_ = false;
};

}  // namespace brindex
