#pragma once
// Windows: a console shows the bytes a program writes in the console's own
// code page (an OEM one such as 866 or 437), which the process cannot choose
// for itself; its UTF-8 manifest sets only the process's code page. While
// one of these lives, std::cout and std::cerr reach a console as UTF-16, so
// that Russian text reads as written; to a pipe or a file they stay UTF-8.

#include <memory>
#include <ostream>
#include <streambuf>

namespace brindex::ctl {

class Utf16ConsoleBuffer;

class WindowsConsoleText {
 public:
  WindowsConsoleText();
  ~WindowsConsoleText();
  WindowsConsoleText(const WindowsConsoleText&) = delete;
  WindowsConsoleText& operator=(const WindowsConsoleText&) = delete;

 private:
  struct Redirected {
    std::ostream* stream = nullptr;
    std::streambuf* original = nullptr;
    std::unique_ptr<Utf16ConsoleBuffer> buffer;
  };
  static void RedirectIfConsole(unsigned long which, std::ostream& stream, Redirected& redirected);

  Redirected out_;
  Redirected err_;
};

}  // namespace brindex::ctl
