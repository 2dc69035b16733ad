// Whole-run cases of bad input: a bundled example (or a mutation case) with
// one input spoiled, run with standard input closed.  Each must stop at
// set-up with a non-zero status and the expected texts, which name the file
// and what is wrong, on the screen and in the diagnostic log.
#pragma once

#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace zeb::test {

using Spoil = std::function<void(const std::string& dir)>;

// Replaces the first line of the file that begins with `start` by `line`.
inline Spoil set_line(const std::string& file, const std::string& start, const std::string& line) {
  return [=](const std::string& dir) {
    std::string text = read_file(dir + "/" + file);
    std::size_t at = text.compare(0, start.size(), start) == 0 ? 0 : text.find('\n' + start);
    ASSERT_NE(at, std::string::npos) << start << " not in " << file;
    if (at > 0) ++at;
    const std::size_t end = text.find('\n', at);
    text.replace(at, end == std::string::npos ? std::string::npos : end - at, line);
    write_file(dir + "/" + file, text);
  };
}

// Adds a line to the card file just before END_PARAMETERS.
inline Spoil add_card(const std::string& file, const std::string& card) {
  return set_line(file, "END_PARAMETERS", card + "\nEND_PARAMETERS");
}

// Replaces the first occurrence of `from` in the file by `to`.
inline Spoil replace_text(const std::string& file, const std::string& from, const std::string& to) {
  return [=](const std::string& dir) {
    std::string text = read_file(dir + "/" + file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    write_file(dir + "/" + file, text.replace(at, from.size(), to));
  };
}

// Keeps the first n lines of the file.
inline Spoil keep_lines(const std::string& file, int n) {
  return [=](const std::string& dir) {
    const std::string text = read_file(dir + "/" + file);
    std::size_t at = 0;
    for (int k = 0; k < n && at != std::string::npos; ++k) at = text.find('\n', at) + 1;
    ASSERT_NE(at, std::string::npos) << file << " has fewer than " << n << " lines";
    write_file(dir + "/" + file, text.substr(0, at));
  };
}

// Applies the spoils in order.
inline Spoil both(Spoil a, Spoil b) {
  return [=](const std::string& dir) {
    a(dir);
    b(dir);
  };
}

// Rewrites the array `name` of an HDF5 file (a full path in the file) with
// the given dimensions and values, stored as doubles (Times) or floats.
inline Spoil rewrite_h5_array(const std::string& file, const std::string& name, const std::vector<hsize_t>& dims,
                              const std::vector<double>& values, bool doubles) {
  return [=](const std::string& dir) {
    const hid_t fid = H5Fopen((dir + "/" + file).c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(fid, 0) << file;
    ASSERT_GE(H5Ldelete(fid, name.c_str(), H5P_DEFAULT), 0) << name;
    const hid_t space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
    const hid_t type = doubles ? H5T_NATIVE_DOUBLE : H5T_NATIVE_FLOAT;
    const hid_t dset = H5Dcreate2(fid, name.c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(dset, 0) << name;
    const std::vector<float> floats(values.begin(), values.end());
    if (!values.empty()) {
      EXPECT_GE(H5Dwrite(dset, type, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                         doubles ? static_cast<const void*>(values.data()) : static_cast<const void*>(floats.data())),
                0);
    }
    H5Dclose(dset);
    H5Sclose(space);
    H5Fclose(fid);
  };
}

// Replaces the array `name` of the group by one of fixed-length strings
// with the given extent.
inline void strings_in_place(const std::string& file, const std::string& group, const char* name,
                             std::vector<hsize_t> dims) {
  const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(f, 0) << file;
  const hid_t g = H5Gopen2(f, group.c_str(), H5P_DEFAULT);
  ASSERT_GE(g, 0) << group;
  ASSERT_GE(H5Ldelete(g, name, H5P_DEFAULT), 0) << name;
  const hid_t t = H5Tcopy(H5T_C_S1);
  H5Tset_size(t, 8);
  const hid_t s = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
  hsize_t total = 1;
  for (hsize_t d : dims) total *= d;
  const std::vector<char> text(total * 8, 'x');
  const hid_t d = H5Dcreate2(g, name, t, s, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(d, 0);
  H5Dwrite(d, t, H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data());
  H5Dclose(d);
  H5Sclose(s);
  H5Tclose(t);
  H5Gclose(g);
  H5Fclose(f);
}

struct BadCase {
  const char* label;
  const char* example;  // folder under examples/, or a path under the source tree (with a '/')
  Spoil spoil;
  std::vector<std::string> messages;  // texts on the screen and in the log
  bool screen_only = false;           // stopped before the log was begun
  const char* card = nullptr;         // the card file run, when the case holds more than one
};

// Copies the case into a fresh directory, spoils it, runs it and checks the stop.
inline void expect_bad_case_stops(const BadCase& c) {
  namespace fs = std::filesystem;
  SCOPED_TRACE(c.label);
  const std::string dir = fresh_dir("bad");
  if (std::strchr(c.example, '/')) {  // a case of the tests' own
    for (const auto& f : fs::directory_iterator(std::string(ZEB_SOURCE_DIR) + "/" + c.example))
      if (f.is_regular_file() && f.path().filename() != "ZEB_DIAG.txt") fs::copy(f.path(), dir);
  } else {
    copy_example_inputs(c.example, dir);
  }
  c.spoil(dir);
  std::string card = c.card ? c.card : "";
  if (card.empty())
    for (const auto& f : fs::directory_iterator(dir))
      if (f.path().extension() == ".zbcards" && f.path().filename() != "advanced.zbcards") card = f.path().filename();
  const auto r = run_zeb2d(dir, {card}, "", /*closed_stdin=*/true);
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("END OF SIMULATION"), std::string::npos) << r.output;
  // Standard input is no terminal: nothing asks for a key.
  EXPECT_EQ(r.output.find("to continue"), std::string::npos) << r.output;
  const std::string log = c.screen_only ? std::string() : read_file(dir + "/ZEB_DIAG.txt");
  for (const auto& text : c.messages) {
    EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    if (!c.screen_only) {
      EXPECT_NE(log.find(text), std::string::npos) << text << " (log)\n" << log;
    }
  }
}

}  // namespace zeb::test
