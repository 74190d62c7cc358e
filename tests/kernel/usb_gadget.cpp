/*
 * Builds a USB HID gadget from directories, attribute files and a symlink in configfs, and plugs
 * it in or out by writing its UDC attribute. The constructor lays down the whole tree without
 * binding it; Plug then binds it to the controller named by udc_, after which Node and State read
 * from sysfs what the kernel made of it. The destructor unbinds it if needed and takes the tree
 * down.
 */
#include "usb_gadget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace brindex::testing {
namespace {

const char kGadgetRoot[] = "/sys/kernel/config/usb_gadget/";
const char kFunction[] = "functions/hid.usb0";
const char kConfiguration[] = "configs/c.1";

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// configfs takes each attribute in one write.
void WriteAttribute(const std::string& path, const std::string& value) {
  std::ofstream out(path, std::ios::binary);
  out.write(value.data(), static_cast<std::streamsize>(value.size()));
  // The stream buffers the value, so a refusal by the kernel shows only at the flush; left to the
  // stream's destructor, the error would be lost.
  out.flush();
  if (!out) throw SystemError("writing " + path);
}

// Returns the first line without its newline, or an empty string when the file cannot be opened.
std::string ReadAttribute(const std::string& path) {
  std::ifstream in(path);
  std::string value;
  std::getline(in, value);
  return value;
}

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) throw SystemError("mkdir " + path);
}

std::string HexNumber(unsigned value) {
  std::ostringstream out;
  out << "0x" << std::hex << value;
  return out.str();
}

}  // namespace

UsbGadget::UsbGadget(GadgetDescription description, std::string udc)
    : dir_(kGadgetRoot + description.name + "/"), udc_(std::move(udc)) {
  MakeDirectory(dir_);
  WriteAttribute(dir_ + "idVendor", HexNumber(description.vendor_id));
  WriteAttribute(dir_ + "idProduct", HexNumber(description.product_id));
  WriteAttribute(dir_ + "bcdDevice", "0x0100");
  WriteAttribute(dir_ + "bcdUSB", "0x0200");
  MakeDirectory(dir_ + "strings/0x409");
  WriteAttribute(dir_ + "strings/0x409/manufacturer", description.manufacturer);
  WriteAttribute(dir_ + "strings/0x409/product", description.product);
  WriteAttribute(dir_ + "strings/0x409/serialnumber", description.serial);
  const std::string function = dir_ + kFunction;
  MakeDirectory(function);
  WriteAttribute(function + "/subclass", std::to_string(description.subclass));
  WriteAttribute(function + "/protocol", std::to_string(description.protocol));
  WriteAttribute(function + "/report_length", std::to_string(description.report_length));
  WriteAttribute(function + "/report_desc",
                 std::string(description.report_descriptor.begin(), description.report_descriptor.end()));
  MakeDirectory(dir_ + kConfiguration);
  // The link puts the function into the configuration. It comes after the function's attributes
  // because the HID function refuses changes to them once linked.
  const std::string link = dir_ + kConfiguration + "/hid.usb0";
  if (symlink(function.c_str(), link.c_str()) != 0 && errno != EEXIST) throw SystemError("linking " + link);
}

UsbGadget::~UsbGadget() {
  if (plugged_) WriteAttribute(dir_ + "UDC", "\n");
  // The link goes first, since it keeps the function in use; the gadget's own directory, the empty
  // name, goes last, after its children.
  unlink((dir_ + kConfiguration + "/hid.usb0").c_str());
  for (const std::string& sub : {std::string(kConfiguration), std::string(kFunction), std::string("strings/0x409"),
                                 std::string()}) {
    rmdir((dir_ + sub).c_str());
  }
}

void UsbGadget::Plug() {
  WriteAttribute(dir_ + "UDC", udc_ + "\n");
  plugged_ = true;
}

void UsbGadget::Unplug() {
  // Cleared before the write, so that if the write throws, the destructor does not repeat it.
  plugged_ = false;
  WriteAttribute(dir_ + "UDC", "\n");
}

std::string UsbGadget::Node() const {
  // "MAJOR:MINOR" of the function's character device, whose uevent names
  // the node devtmpfs made for it.
  const std::string number = ReadAttribute(dir_ + kFunction + "/dev");
  std::ifstream uevent("/sys/dev/char/" + number + "/uevent");
  for (std::string line; std::getline(uevent, line);) {
    // The 8 characters of "DEVNAME=" are cut off: "DEVNAME=hidg0" gives "/dev/hidg0".
    if (line.rfind("DEVNAME=", 0) == 0) return "/dev/" + line.substr(8);
  }
  throw std::runtime_error("no node for the gadget's function " + number);
}

std::string UsbGadget::State() const { return ReadAttribute("/sys/class/udc/" + udc_ + "/state"); }

}  // namespace brindex::testing
