// Prints the window's design (protocol/window_design.h) as JSON, from which
// assemble.py writes the page's markup and texts: the page states none of
// them itself.

#include <cstdio>
#include <string>
#include <string_view>

#include "protocol/window_design.h"

namespace {

using namespace brindex::design;

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char character : text) {
    if (character == '"' || character == '\\') quoted += '\\';
    // Where plain char is signed, the bytes of a non-ASCII letter are negative; without the cast
    // they would count as control characters.
    if (static_cast<unsigned char>(character) < 0x20) {
      // An escape takes six characters and the closing zero, seven in all.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", character);
      quoted += escaped;
    } else {
      quoted += character;
    }
  }
  return quoted + '"';
}

std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kIntegerField:
      return "integer";
    case ControlKind::kDecimalField:
      return "decimal";
    case ControlKind::kSlider:
      return "slider";
    case ControlKind::kSwatch:
      return "swatch";
  }
  // Reached only by a value that is none of the enumerators above.
  return "";
}

}  // namespace

int main() {
  std::string json = "{\n  \"title\": " + Quoted(kTitle) + ",\n  \"controls\": [\n";
  for (std::size_t i = 0; i < kSettingControls.size(); ++i) {
    const SettingControl& control = kSettingControls[i];
    json += "    {\"name\": " + Quoted(control.name) + ", \"kind\": " + Quoted(KindName(control.kind)) +
            ", \"labelName\": " + Quoted(control.label.name) + ", \"label\": " + Quoted(control.label.text) +
            ", \"designedFill\": " + std::to_string(control.designed_fill) + "}" +
            (i + 1 < kSettingControls.size() ? ",\n" : "\n");
  }
  json += "  ],\n  \"buttons\": [";
  for (const Button* button : {&kReadButton, &kWriteButton}) {
    // Here the comma goes before each button but the first, which is recognised by its address.
    json += std::string(button == &kReadButton ? "" : ", ") + "{\"name\": " + Quoted(button->name) +
            ", \"text\": " + Quoted(button->text) + "}";
  }
  json += "],\n  \"tabOrder\": [";
  for (std::size_t i = 0; i < kTabOrder.size(); ++i) json += (i ? ", " : "") + Quoted(kTabOrder[i]);
  json += "],\n  \"lampLabel\": {\"name\": " + Quoted(kLampLabel.name) + ", \"text\": " + Quoted(kLampLabel.text) +
          "},\n  \"lampOn\": " + Quoted(kLampOn) + ",\n  \"lampOff\": " + Quoted(kLampOff) +
          ",\n  \"openFailure\": " + Quoted(kOpenFailure) + ",\n  \"colourDescription\": " +
          Quoted(kColourDescription) + "\n}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
