#pragma once
// The colour value that the window, the document and the report share, and
// its one layout.

#include <cstdint>

namespace brindex {

// 24-bit RGB colour, red in bits 0-7, green in 8-15, blue in 16-23, top byte zero.
using ColourValue = std::uint32_t;

constexpr std::uint8_t Red(ColourValue value) { return static_cast<std::uint8_t>(value); }
constexpr std::uint8_t Green(ColourValue value) { return static_cast<std::uint8_t>(value >> 8); }
constexpr std::uint8_t Blue(ColourValue value) { return static_cast<std::uint8_t>(value >> 16); }

constexpr ColourValue ColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return ColourValue{red} | (ColourValue{green} << 8) | (ColourValue{blue} << 16);
}

// The colour that `value` holds: a top byte that came with it is no part of it.
constexpr ColourValue ColourBits(ColourValue value) { return value & 0xFFFFFFu; }

// The colour a swatch shows for a colour value: brightened so that its
// largest component reaches full scale. Black has no such form and is
// returned as black.
ColourValue FullBrightColor(ColourValue value);

}  // namespace brindex
