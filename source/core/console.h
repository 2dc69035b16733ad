// The console: the program's one window on its user.  Output goes to standard
// output; answers are read from standard input.  A wait for "any key" happens
// only when standard input is an interactive terminal, so a batch run (stdin
// closed, a file or a pipe) never hangs; end of input counts as the key.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

void console_line(std::string_view text);            // one line, newline added
void console_blank();                                 // an empty free-format line
bool console_read_line(std::string& line);            // false at end of input
bool console_interactive();                           // stdin is a terminal
void console_wait_key();                              // reads one line if interactive
// At a terminal, shows the prompt ("Press any key to continue.") and waits
// for a line; in a batch run, where nothing would wait, shows nothing.
void console_pause(std::string_view prompt);
void console_clear_screen();                          // clears a terminal; nothing elsewhere

}  // namespace zeb
