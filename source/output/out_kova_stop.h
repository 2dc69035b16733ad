// A KOVA output file whose write or close fails stops the run.  On a full
// disk HDF5 often fails only when it flushes its caches, at the close: an
// output or hot start that is not complete must not pass for one.  What is
// open is closed before the stop; a file whose close failed cannot be closed
// again (HDF5 has half taken it down: a second close crashes), so the
// program never asks HDF5 to close files at its exit (main_program.cpp), and
// the system releases that file when the program ends.
#pragma once

#include <hdf5.h>

#include <string>
#include <string_view>

namespace zeb {

struct Model;

// Closes what is open (group gid, file fid; -1 for none) and stops the run:
// "Could not write the output file: <file>", the dataset path (when given)
// and the reason (core/output_files.h: the system's, or "the disk is full").
// error_number: the errno the failing call left.
[[noreturn]] void kova_write_stop(Model& m, const std::string& file, std::string_view path, int error_number,
                                  hid_t gid = -1, hid_t fid = -1);

// Closes the file; a close that fails stops the run as kova_write_stop.
void kova_close_or_stop(Model& m, hid_t fid, const std::string& file, std::string_view path = {});

}  // namespace zeb
