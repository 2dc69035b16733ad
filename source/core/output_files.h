// Output files on the file system: clearing the file of an earlier run and
// checking, at set-up, that a file the run will write can be written.  Only a
// regular file (or a link to one) is ever removed: a directory, a FIFO or a
// device that stands where an output file should be is left as it is.
#pragma once

#include <string>

namespace zeb {

// Removes the file when it is a regular file; anything else of that name is
// left alone.  False (why in problem) when a regular file could not be removed.
bool remove_regular_file(const std::string& path, std::string& problem);

// Empty when a file of that name can be written: an existing regular file that
// opens for writing, or no file at all in a directory that lets it be created
// (a file made to find out is removed again).  Otherwise why not: "the
// directory does not exist: <dir>", "it is a directory", "it is not a regular
// file", or the system's reason (Permission denied, ...).
std::string output_file_problem(const std::string& path);

// Why a write into `path` failed, for a message: the system's reason for
// `error_number` (the errno the failing call left, 0 for none), said as "the
// disk is full" when the file system of the file has no room left (whatever
// the call reported), and "the system gave no reason" when nothing is known.
std::string write_failure_reason(const std::string& path, int error_number);

}  // namespace zeb
