#pragma once
// What to tell a user whose controller is present but cannot be opened: on
// Linux the installed udev rule grants access once the controller has been
// plugged in again. The window says it in Russian, brindexctl in English;
// both take it from here, so the two never drift apart. Empty on systems
// where no rule is involved.

#include <string_view>

namespace brindex {

#if defined(__linux__)
inline constexpr std::string_view kAccessHintRussian =
    "Доступ к контроллеру даёт установленное правило udev: отключите контроллер и подключите его снова.";
inline constexpr std::string_view kAccessHintEnglish =
    "Access to the controller comes from the installed udev rule (60-brindex.rules): "
    "unplug the controller and plug it in again.";
#else
inline constexpr std::string_view kAccessHintRussian;
inline constexpr std::string_view kAccessHintEnglish;
#endif

}  // namespace brindex
