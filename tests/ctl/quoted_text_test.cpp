// How text from a document or a command line shows inside a message.

#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <string>
#include <string_view>

#include "quoted_text.h"

namespace brindex::ctl {
namespace {

using namespace std::string_view_literals;

struct QuotedCase {
  const char* what;
  std::u16string_view text;
  std::string_view shown;  // UTF-8
};

class QuotedTextTest : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedTextTest, ShowsTheTextOneWayOnly) {
  const QuotedCase& c = GetParam();
  // Built unit by unit: QString::fromUtf16 would drop a byte order mark at the start.
  const QString text(reinterpret_cast<const QChar*>(c.text.data()), static_cast<qsizetype>(c.text.size()));
  EXPECT_EQ(Quoted(text), c.shown);
  // UTF-8 input gives the same, wherever the text can be UTF-8 at all.
  if (text.isValidUtf16()) {
    EXPECT_EQ(Quoted(std::string_view(text.toStdString())), c.shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedTextTest,
    ::testing::Values(
        // Ordinary text stands as it is.
        QuotedCase{"plain", u"led_cuont", "\"led_cuont\""},
        QuotedCase{"empty", u"", "\"\""},
        QuotedCase{"Cyrillic", u"Лестница #1", "\"Лестница #1\""},
        QuotedCase{"Hebrew, right to left by itself", u"מדרגות", "\"מדרגות\""},
        QuotedCase{"beyond U+FFFF", u"a\U0001F600b", "\"a\U0001F600b\""},
        QuotedCase{"combining mark", u"e\u0301", "\"e\u0301\""},
        // The quotes cannot be closed early or their escapes forged.
        QuotedCase{"quote", u"a\"b", "\"a\\\"b\""},
        QuotedCase{"backslash", u"a\\b", "\"a\\\\b\""},
        QuotedCase{"forged escape", u"\\u202e", "\"\\\\u202e\""},
        // Control characters (Cc).
        QuotedCase{"line breaks and tab", u"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        QuotedCase{"terminal command", u"\u001b[2J", "\"\\u001b[2J\""},
        QuotedCase{"NUL, DEL and C1", u"\0\u007f\u0085\u009b"sv, "\"\\u0000\\u007f\\u0085\\u009b\""},
        // Bidirectional marks, embeddings, overrides and isolates (Cf).
        QuotedCase{"right-to-left override", u"a\u202eb", "\"a\\u202eb\""},
        QuotedCase{"embeddings and overrides", u"\u202a\u202b\u202c\u202d\u202e",
                   "\"\\u202a\\u202b\\u202c\\u202d\\u202e\""},
        QuotedCase{"isolates", u"\u2066\u2067\u2068\u2069", "\"\\u2066\\u2067\\u2068\\u2069\""},
        QuotedCase{"marks", u"\u200e\u200f\u061c", "\"\\u200e\\u200f\\u061c\""},
        // Zero-width and other invisible format characters (Cf).
        QuotedCase{"zero-width", u"led\u200b\u200c\u200d\u2060_count", "\"led\\u200b\\u200c\\u200d\\u2060_count\""},
        QuotedCase{"byte order mark", u"\ufeffled_count", "\"\\ufeffled_count\""},
        QuotedCase{"soft hyphen and Arabic number sign", u"\u00ad\u0600", "\"\\u00ad\\u0600\""},
        QuotedCase{"format character beyond U+FFFF", u"a\U000E0001\U000E0041", "\"a\\U000e0001\\U000e0041\""},
        // Line and paragraph separators.
        QuotedCase{"separators", u"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
        // What no UTF-8 can carry: a surrogate without its partner.
        QuotedCase{"lone high surrogate", u"a\xd800" u"b", "\"a\\ud800b\""},
        QuotedCase{"lone low surrogate at the end", u"a\xdc00", "\"a\\udc00\""},
        QuotedCase{"surrogates the wrong way round", u"\xdc00\xd800", "\"\\udc00\\ud800\""}),
    [](const ::testing::TestParamInfo<QuotedCase>& info) {
      std::string name;
      for (const char c : std::string_view(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(QuotedText, BytesThatAreNoUtf8ShowAsReplacementCharacters) {
  EXPECT_EQ(Quoted(std::string_view("a\xff" "b")), "\"a\uFFFDb\"");
}

}  // namespace
}  // namespace brindex::ctl
