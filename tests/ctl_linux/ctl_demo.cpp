// Runs shell commands beside simulated controllers, for trying brindexctl by
// hand without hardware; not a test. Under umockdev-wrapper:
//
//   umockdev-wrapper build/tests/ctl_linux/ctl_demo 'brindexctl list; brindexctl read'
//
// Plugged: a controller with a photo sensor that answers (/dev/hidraw0), a
// keyboard, a controller without one that cannot be opened, and a
// controller that keeps its own settings whatever is written to it. The
// folder of brindexctl comes first on PATH.

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <string>
#include <vector>

#include "answering_controller.h"
#include "simulated_controller.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ctl_demo 'shell commands'\n");
    return 64;
  }
  using brindex::testing::AnsweringController;
  brindex::testing::SimulatedHidBus bus;
  const std::vector<std::uint8_t>& settings = brindex::testing::kExampleSettings;
  AnsweringController first(bus.PlugController("Tamvero 3.1"), settings);
  brindex::testing::SimulatedDeviceTraits keyboard;
  keyboard.product = "USB Keyboard";
  keyboard.vendor_id = 0x046D;
  bus.Plug(keyboard);
  bus.PlugUnopenableController("Tamvero 3");
  std::vector<std::uint8_t> other = settings;
  other[0] = 0x2B;  // 299 LEDs
  AnsweringController stubborn(bus.PlugController("Tamvero 3.1"), other, AnsweringController::Mode::kKeepsItsOwn);

  const std::string folder = QFileInfo(QStringLiteral(BRINDEXCTL_PATH)).absolutePath().toStdString();
  const std::string path = folder + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
  const int status = std::system(argv[1]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
