/*
 * Gives std::cout and std::cerr, where their standard handle is a console, a buffer that ends in
 * WriteConsoleW, and puts the original buffers back on destruction.
 */
#include "windows_console.h"

#include <windows.h>

#include <QChar>

#include <algorithm>
#include <iostream>
#include <string_view>

#include "utf16_console_buffer.h"

namespace brindex::ctl {
namespace {

// WriteConsoleW may write less than asked, and takes at most a DWORD's worth.
bool WriteAll(HANDLE console, std::u16string_view text) {
  constexpr std::size_t kMostAtOnce = 16384;
  while (!text.empty()) {
    // With 20000 units left, 16384 are asked for, or 16383 if the last of those is a high
    // surrogate.
    std::size_t asked = std::min(text.size(), kMostAtOnce);
    // A character of two units is not cut in half.
    if (asked < text.size() && QChar::isHighSurrogate(text[asked - 1])) --asked;
    DWORD written = 0;
    // Zero units written counts as failure, or the loop might never end.
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(asked), &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

void WindowsConsoleText::RedirectIfConsole(unsigned long which, std::ostream& stream, Redirected& redirected) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  // GetConsoleMode fails for a pipe or file; `redirected.stream` then stays null and the
  // destructor skips it.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
  redirected.buffer =
      std::make_unique<Utf16ConsoleBuffer>([handle](std::u16string_view text) { return WriteAll(handle, text); });
  stream.flush();
  redirected.original = stream.rdbuf(redirected.buffer.get());
  redirected.stream = &stream;
}

WindowsConsoleText::WindowsConsoleText() {
  RedirectIfConsole(STD_OUTPUT_HANDLE, std::cout, out_);
  RedirectIfConsole(STD_ERROR_HANDLE, std::cerr, err_);
}

WindowsConsoleText::~WindowsConsoleText() {
  for (Redirected* redirected : {&out_, &err_}) {
    if (redirected->stream == nullptr) continue;
    // The stream must let go of the buffer here, since `out_` and `err_` are destroyed right after
    // this body.
    redirected->stream->flush();
    redirected->stream->rdbuf(redirected->original);
  }
}

}  // namespace brindex::ctl
