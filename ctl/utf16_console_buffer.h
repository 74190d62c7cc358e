#pragma once
// A stream buffer that passes the UTF-8 text written to it on as UTF-16, a
// line at a time: what a Windows console takes without a code page.

#include <QStringDecoder>

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace brindex::ctl {

class Utf16ConsoleBuffer : public std::streambuf {
 public:
  // Takes each piece of text; false when it could not be written.
  using Sink = std::function<bool(std::u16string_view)>;

  explicit Utf16ConsoleBuffer(Sink sink) : sink_(std::move(sink)) {}
  ~Utf16ConsoleBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // One decoder for the whole stream: a character may arrive split over
  // two writes.
  QStringDecoder decoder_{QStringDecoder::Utf8};
  std::string pending_;
  Sink sink_;
};

}  // namespace brindex::ctl
