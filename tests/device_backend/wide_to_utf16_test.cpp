/*
 * Checks how wide text becomes UTF-16 of at most a given number of units, for missing, over-long
 * and malformed input.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/backend/utf16_text.h"

namespace brindex {
namespace {

TEST(WideToUtf16, KeepsTextAndHandlesMissingText) {
  EXPECT_EQ(WideToUtf16(L"Tamvero 3.1", 254), u"Tamvero 3.1");
  EXPECT_EQ(WideToUtf16(L"Лестница", 254), u"Лестница");
  EXPECT_EQ(WideToUtf16(L"", 254), u"");
  EXPECT_EQ(WideToUtf16(nullptr, 254), u"");
}

TEST(WideToUtf16, CutsAtTheLimitWithoutSplittingACharacter) {
  const std::wstring long_name(300, L'x');
  EXPECT_EQ(WideToUtf16(long_name.c_str(), 254), std::u16string(254, u'x'));

  // U+1F4A1 needs two units: it fits at 252-253, not at 253-254.
  std::wstring near_end(252, L'a');
  near_end += L"\U0001F4A1";
  std::u16string expected(252, u'a');
  expected += u"\U0001F4A1";
  EXPECT_EQ(WideToUtf16(near_end.c_str(), 254), expected);

  // One unit is left after 253 letters, too few for the pair. The cut ends the text there: the "b"
  // behind it must not move up into the free unit.
  std::wstring at_end(253, L'a');
  at_end += L"\U0001F4A1b";
  EXPECT_EQ(WideToUtf16(at_end.c_str(), 254), std::u16string(253, u'a'));
}

TEST(WideToUtf16, ThirtyTwoBitValuesThatAreNoCodePointBecomeReplacementCharacters) {
  if constexpr (sizeof(wchar_t) == 4) {
    // A lone surrogate and the first value past U+10FFFF: each yields one U+FFFD, and the letters
    // around them survive.
    const wchar_t text[] = {L'A', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'B', 0};
    EXPECT_EQ(WideToUtf16(text, 254), u"A\uFFFD\uFFFDB");
  } else {
    GTEST_SKIP() << "wchar_t holds UTF-16 here";
  }
}

}  // namespace
}  // namespace brindex
