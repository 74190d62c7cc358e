// What brindexctl hands a Windows console: its UTF-8 text as UTF-16.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "utf16_console_buffer.h"

namespace brindex::ctl {
namespace {

// Checks that UTF-8 written to an ostream comes out of the buffer as whole UTF-16 text, by
// recording each piece the buffer hands to its callback. Tests write to stream and compare
// Shown(), the pieces joined, so where the text was cut does not matter. The callback holds this,
// so a Console must stay where it was constructed.
struct Console {
  std::vector<std::u16string> pieces;
  bool accepts = true;
  Utf16ConsoleBuffer buffer{[this](std::u16string_view text) {
    pieces.emplace_back(text);
    return accepts;
  }};
  std::ostream stream{&buffer};

  std::u16string Shown() const {
    std::u16string shown;
    for (const std::u16string& piece : pieces) shown += piece;
    return shown;
  }
};

TEST(Utf16ConsoleBufferTest, CharactersSplitOverWritesArriveWhole) {
  Console console;
  const std::string text = "Лестница 𝄞\n";  // two-byte letters, a four-byte one
  // std::cerr flushes after every write.
  for (const char byte : text) console.stream << byte << std::flush;
  EXPECT_EQ(console.Shown(), u"Лестница 𝄞\n");
}

TEST(Utf16ConsoleBufferTest, EachLineGoesOutWhenEndedAndTheRestOnFlush) {
  Console console;
  console.stream << "яркость: 1\n";
  EXPECT_EQ(console.Shown(), u"яркость: 1\n");
  console.stream << "подсвет" << "ка";
  EXPECT_EQ(console.Shown(), u"яркость: 1\n");
  console.stream.flush();
  EXPECT_EQ(console.Shown(), u"яркость: 1\nподсветка");
}

TEST(Utf16ConsoleBufferTest, AConsoleThatRefusesTheTextFailsTheStream) {
  Console console;
  console.accepts = false;
  // The newline alone makes the buffer hand its text over, so the refusal reaches the stream
  // without a flush.
  console.stream << "нет\n";
  EXPECT_TRUE(console.stream.bad());
}

}  // namespace
}  // namespace brindex::ctl
