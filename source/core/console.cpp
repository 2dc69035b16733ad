#include "core/console.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace zeb {

void console_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void console_blank() { console_line(""); }

bool console_read_line(std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool console_interactive() { return isatty(STDIN_FILENO) == 1; }

void console_wait_key() {
  if (!console_interactive()) return;
  std::string ignored;
  console_read_line(ignored);
}

void console_pause(std::string_view prompt) {
  if (!console_interactive()) return;
  console_line(prompt);
  console_wait_key();
}

// An ANSI clear-screen and cursor-home, only when standard output is a
// terminal: files and pipes never receive escape sequences.
void console_clear_screen() {
  if (isatty(STDOUT_FILENO) != 1) return;
  std::fputs("\x1b[2J\x1b[H", stdout);
  std::fflush(stdout);
}

}  // namespace zeb
