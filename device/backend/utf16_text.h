#pragma once
// Product strings as the program keeps them: UTF-16 of at most a given
// number of code units, never half a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace brindex {

// The UTF-8 text of a sysfs attribute or udev property as UTF-16, cut to at
// most `max_units` code units at a character boundary. Malformed bytes (an
// overlong form, an encoded surrogate, a value beyond U+10FFFF, a byte that
// fits no sequence) become U+FFFD and the rest is kept; a sequence cut short
// by the end of the text is dropped.
std::u16string Utf8ToUtf16(std::string_view text, std::size_t max_units);

// hidapi's wide product string as UTF-16, cut to at most `max_units` code
// units without splitting a surrogate pair. Where wchar_t is 32 bits, code
// points above U+FFFF become surrogate pairs and values that are no code
// point become U+FFFD.
std::u16string WideToUtf16(const wchar_t* text, std::size_t max_units);

}  // namespace brindex
