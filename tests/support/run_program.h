// Helpers for tests that work with files and with the zeb2d program.
#pragma once

#include <string>
#include <vector>

namespace zeb::test {

// Files written by tests.  Every test writes only inside a directory of its
// own, ::testing::TempDir() (which honours TEST_TMPDIR) followed by
// zeb_<pid>_<suite>_<test>; the process id keeps apart the runs of two
// checkouts on one machine.  The directory is removed when its test ends
// without a failure, and kept (its path printed) when the test fails, so that
// its files can be looked at.  Directories made outside any test go to a
// directory of the program's own, removed at its end when every test passed.
//
// The current test's directory, made on first use.
std::string test_dir();
// A fresh, empty directory `name` inside the current test's directory (a
// second call with the same name empties it again).
std::string fresh_dir(const std::string& name);

// Copies the input files of examples/<example> (the files the repository
// holds there, not the outputs of a run a user made in the folder) into dir.
// Outside a git checkout every regular file but the diagnostic log is taken.
void copy_example_inputs(const std::string& example, const std::string& dir);

void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
// The lines of a text file, without line ends.
std::vector<std::string> read_lines(const std::string& path);

struct ProgramRun {
  int status = -1;     // exit status
  std::string output;  // standard output and standard error
};

// Runs zeb2d in the directory with the arguments.  stdin_text: the text fed
// to standard input; with closed_stdin, standard input is closed.
ProgramRun run_zeb2d(const std::string& dir, const std::vector<std::string>& args, const std::string& stdin_text = "",
                     bool closed_stdin = false);

// Expects a run that stopped: a non-zero status and the message both on the
// screen and in the case's diagnostic log.
void expect_stopped_with(const std::string& dir, const ProgramRun& r, const std::string& message,
                         const std::string& label);

// Index of the first line at or after `from` that contains `text`; -1 if none.
int find_line(const std::vector<std::string>& lines, const std::string& text, int from = 0);

// How often `text` stands in s (occurrences that do not overlap).
int count_of(const std::string& s, const std::string& text);

}  // namespace zeb::test
