#pragma once
// Seconds held in hundredths (the sensor time) as decimal text: the form the
// window's field shows and brindexctl prints, and the shortest form that the
// settings document stores.

#include <cstdint>
#include <string>
#include <string_view>

namespace brindex {

// A whole number in ASCII digits: "300", "-5". (std::to_string would bring
// printf's machinery into the page's module.)
inline std::string WholeNumberText(std::int64_t number) {
  std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  return number < 0 ? "-" + text : text;
}

// Two decimals after `decimal_point`: "2.10", "0.05", "-1.25".
inline std::string HundredthsText(std::int64_t hundredths, std::string_view decimal_point = ".") {
  const std::uint64_t magnitude =
      hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  const auto fraction = static_cast<char>(magnitude % 100);
  return (hundredths < 0 ? "-" : "") + WholeNumberText(static_cast<std::int64_t>(magnitude / 100)) +
         std::string(decimal_point) + static_cast<char>('0' + fraction / 10) + static_cast<char>('0' + fraction % 10);
}

// The shortest decimal that says the same: "2.1", "0.25", "3".
inline std::string ShortestHundredthsText(std::int64_t hundredths) {
  std::string text = HundredthsText(hundredths);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace brindex
