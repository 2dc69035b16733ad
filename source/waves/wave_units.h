// The wave model's open files.  An input file is read whole when it is
// opened and then read line by line with a position that can step back one
// line or go back to the start, as the model's readers need.  A list read
// takes its items from the next line and from as many further lines as it
// needs, and drops the rest of its last line.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/list_reader.h"

namespace zeb {

enum class WaveRead { ok, end, error };

// How a strict read of a block of values (a grid row, a spectrum's energies)
// went: every value read, the file ended, an item that is no number, a slash
// or an empty item before the last value, or an item more on the block's
// last line.
enum class WaveBlockStatus { ok, end, error, slash, null_item, surplus };
struct WaveBlockRead {
  WaveBlockStatus got = WaveBlockStatus::ok;
  long count = 0;      // values read
  std::string found;   // the offending item
  long line = 0;       // the line it is on
};

// What is wrong with a block read strictly (n values of `what`, e.g. "row 3"),
// or empty when it was read whole.
std::string wave_block_fault(const WaveBlockRead& b, long n, const std::string& what);

class WaveInput {
 public:
  // Opens and reads the file; false (why in problem) when it cannot be read.
  bool open(const std::string& path, std::string* problem = nullptr);
  void close();
  bool is_open() const { return open_; }
  const std::string& name() const { return name_; }
  // Number of the line read last (0 before the first).
  long line_number() const { return static_cast<long>(pos_); }

  // The next line as text; false at the end of the file.
  bool read_line(std::string& text);
  // A list read starting on the next line.  end: the file ran out before
  // every item was read; error: an item could not be taken.  The items read
  // before a failure keep what was read.
  template <class... T>
  WaveRead read(T&... vars) {
    if (!open_ || pos_ >= lines_.size()) return WaveRead::end;
    std::size_t next = pos_ + 1;
    ListReader r(lines_[pos_], [this, &next](std::string& line) {
      if (next >= lines_.size()) return false;
      line = lines_[next++];
      return true;
    });
    const bool good = r(vars...);
    pos_ = next;
    if (good) return WaveRead::ok;
    return r.last_item_failed() ? WaveRead::error : WaveRead::end;
  }
  // A list read of n values into a buffer (a row of a grid, an energy block).
  WaveRead read_values(float* out, long n);
  WaveRead read_values(int* out, long n);
  // The same read, strictly: every one of the n items a number, and nothing
  // after them on the last line.  The values read before a fault keep what
  // was read; item_line, when given, receives the line number of each value
  // read.
  WaveBlockRead read_block(float* out, long n, long* item_line = nullptr);
  // The position of the next line to read (0 at the start), and a return to it.
  std::size_t tell() const { return pos_; }
  void seek(std::size_t pos) { pos_ = std::min(pos, lines_.size()); }
  void backspace() {
    if (pos_ > 0) --pos_;
  }
  void rewind() { pos_ = 0; }
  bool at_end() const { return pos_ >= lines_.size(); }
  // The list items the lines after the current one can give, counted up to
  // cap: blank- or comma-separated items, r*value counting r.  A count below
  // what a header promises shows a file that cannot hold it.
  long items_left(long cap) const;

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
  bool open_ = false;
  std::string name_;
};

class WaveOutput {
 public:
  // Creates the file anew, or opens it at its end (created when missing);
  // name: the file's name for messages, when path is where it is written
  // for now (a staged file of the set-up).
  bool open(const std::string& path, bool append, const std::string& name = "");
  void close();
  bool is_open() const { return f_.is_open(); }
  void line(const std::string& text);
  const std::string& name() const { return name_; }

 private:
  std::ofstream f_;
  std::string name_;
};

// The files a run keeps open between the steps of the set-up and, in a
// coupled run, from one call of the driver to the next.
struct WaveUnits {
  WaveInput opts;    // option file (read on by the free form)
  WaveInput spec;    // input spectrum file (or "nest.dat")
  WaveInput spec2;   // second wave file
  WaveInput depth;   // depth file
  WaveInput struc;   // structure file
  WaveInput wind;    // wind field file
  WaveInput curr;    // current field file (read on field by field)
  WaveInput ship;    // ship-track file (stand-alone copy)
  WaveInput eta;     // water-level file (read on record by record)
  WaveOutput obse, selht, nest, wave, brk, rads, setup, sea, swell, total, wavspc, nst;
  WaveOutput pts;  // "wave.pts": opened by the first output that writes it
  void close_all();
};

}  // namespace zeb
