#include "waves/wave_depth.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "utilities/text_tools.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

float bounded_depth(float d, int iwetopt) {
  d = std::max(d, -20.0f);
  if (iwetopt == 1 && d < 0.01f) d = -10.0f;
  return d;
}

[[noreturn]] void depth_error(Model& m, const WaveInput& in, const std::string& what) {
  wave_stop(m, "Error reading the wave depth file: " + what, "  File: " + in.name(),
            "  Line: " + std::to_string(std::max(1L, in.line_number())));
}

struct DepthHeader {
  int niw = 0, njw = 0;
  float dxcell = 0.0f, dy = 0.0f;
};

// Depths and cell sizes that can be meant: depths within +-1e5 m (as the flow
// grids' depths), widths from a millimetre to 100 km.
constexpr float kMaxDepth = 1.0e5f;
constexpr float kMinWidth = 1.0e-3f, kMaxWidth = 1.0e5f;

bool width_meant(float d) { return d >= kMinWidth && d <= kMaxWidth; }

// The header line: columns, rows, cell width and (optional) dy; checked, and
// the file checked to hold the depths it promises.
DepthHeader read_depth_header(Model& m, WaveInput& in) {
  DepthHeader h;
  std::string header;
  if (!in.read_line(header)) depth_error(m, in, "the file is empty");
  ListReader r(pad_to(header, 150).substr(0, 150));
  if (!r(h.niw, h.njw, h.dxcell)) depth_error(m, in, "the header line does not give the columns, rows and cell width");
  if (!ListReader::succeeded(r.read(h.dy))) h.dy = 0.0f;
  if (h.niw <= 0 || h.njw <= 0 || !(h.dxcell > 0.0f))
    depth_error(m, in, "the columns, rows and cell width must be positive (" + std::to_string(h.niw) + " " +
                           std::to_string(h.njw) + " " + fmt_f(h.dxcell, 0, 4) + ")");
  if (h.niw < 3 || h.njw < 3)
    depth_error(m, in, "the wave grid needs at least 3 columns and 3 rows (" + std::to_string(h.niw) + " x " +
                           std::to_string(h.njw) + " given)");
  if (!width_meant(h.dxcell))
    depth_error(m, in, "the cell width lies beyond 0.001 to 1e5 m: " + in_number_text(h.dxcell));
  if (h.dy != 0.0f && h.dy != 999.0f && !width_meant(h.dy))
    depth_error(m, in,
                "the row height (dy: 0 square cells, 999 width lists after the depths) lies beyond 0.001 to 1e5 m: " +
                    in_number_text(h.dy));
  const long cells = static_cast<long>(h.niw) * static_cast<long>(h.njw);
  if (const long held = in.items_left(cells); held < cells)
    depth_error(m, in, "the header gives " + std::to_string(h.niw) + " x " + std::to_string(h.njw) +
                           " cells, the file holds " + std::to_string(held) + " values");
  // A header written twice would shift every row by its values.
  std::string next;
  const std::size_t at = in.tell();
  while (in.read_line(next) && trim(next).empty()) {
  }
  if (trim(next) == trim(header)) depth_error(m, in, "the header line is given twice: " + std::string(trim(next)));
  in.seek(at);
  return h;
}

// The depth rows, top row (j = njw) first, each handed to row_fn(j, values).
template <class RowFn>
void read_depth_rows(Model& m, WaveInput& in, const DepthHeader& h, RowFn row_fn) {
  std::vector<float> row(h.niw);
  for (int j = h.njw; j >= 1; --j) {
    const std::string what = "row " + std::to_string(j);
    const WaveBlockRead b = in.read_block(row.data(), h.niw);
    if (const std::string fault = wave_block_fault(b, h.niw, what); !fault.empty()) depth_error(m, in, fault);
    for (int i = 1; i <= h.niw; ++i)
      if (std::fabs(row[i - 1]) > kMaxDepth)
        depth_error(m, in, "the depth of column " + std::to_string(i) + " of row " + std::to_string(j) +
                               " lies beyond +-1e5 m: " + in_number_text(row[i - 1]));
    row_fn(j, row);
  }
}

// Nothing may follow the grid but blank lines.
void check_depth_file_end(Model& m, WaveInput& in, const char* after) {
  std::string line;
  while (in.read_line(line))
    if (!trim(line).empty()) depth_error(m, in, std::string("text after the ") + after + ": " + std::string(trim(line)));
}

// The stamp line and the levels of the next record of the water-level file,
// for a re-read during the run: false at the end of the file; a record begun
// but not given whole stops the run.
bool read_next_level_record(Model& m, WaveInput& f) {
  auto& w = m.waveglobal;
  std::string line;
  do {
    if (!f.read_line(line)) return false;
  } while (trim(line).empty());
  double stamp = 0.0;
  ListReader r(pad_to(line, 150));
  auto stop = [&](const std::string& what) {
    wave_stop(m, "Error reading the wave water-level file: " + what, "  File: " + f.name(),
              "  Line: " + std::to_string(std::max(1L, f.line_number())));
  };
  if (!ListReader::succeeded(r.read(stamp))) stop("the time-stamp line gives no number: " + std::string(trim(line)));
  const long n = static_cast<long>(w.niw) * w.njw;
  std::vector<float> v(static_cast<std::size_t>(n));
  const WaveRead got = f.read_values(v.data(), n);
  if (got != WaveRead::ok)
    stop(got == WaveRead::end ? "the file ends inside the record of this time stamp" : "a level is not a number");
  std::size_t k = 0;
  for (int j = w.njw; j >= 1; --j)
    for (int i = 1; i <= w.niw; ++i) w.etas(i, j) = v[k++];
  return true;
}

// The water-level file: a title line, a time-stamp line (one real), then
// niw x njw levels [m] in one free-format list, top row first; a magnitude of
// 900 or more marks a missing level.  A file that is there but cannot be
// read whole stops the run naming the line.
void read_water_levels(Model& m, WaveInput& f) {
  auto& w = m.waveglobal;
  auto stop = [&](const std::string& what) {
    wave_stop(m, "Error reading the wave water-level file: " + what, "  File: " + f.name(),
              "  Line: " + std::to_string(std::max(1L, f.line_number())));
  };
  std::string problem, line;
  if (!f.open(w.etafile, &problem)) stop("the file " + problem);
  if (!f.read_line(line)) stop("the file is empty (a title line, a time-stamp line, then the levels)");
  if (!f.read_line(line)) stop("the file ends before its time-stamp line");
  double stamp = 0.0;
  ListReader r(pad_to(line, 150));
  if (!ListReader::succeeded(r.read(stamp))) stop("the time-stamp line gives no number: " + std::string(trim(line)));
  const long n = static_cast<long>(w.niw) * w.njw;
  std::vector<float> v(static_cast<std::size_t>(n));
  const WaveRead got = f.read_values(v.data(), n);
  if (got != WaveRead::ok)
    stop(got == WaveRead::end ? "the file ends before its " + std::to_string(w.niw) + " x " + std::to_string(w.njw) +
                                    " levels"
                              : "a level is not a number");
  std::size_t k = 0;
  for (int j = w.njw; j >= 1; --j)
    for (int i = 1; i <= w.niw; ++i) w.etas(i, j) = v[k++];
}

}  // namespace

void wave_complete_levels(Model& m) {
  auto& w = m.waveglobal;
  auto missing = [](float e) { return std::fabs(e) >= 900.0f; };
  for (int i = 1; i <= w.niw; ++i)
    for (int j = 2; j <= w.njw - 1; ++j)
      if (missing(w.etas(i, j)) && !missing(w.etas(i, j + 1)) && !missing(w.etas(i, j - 1)))
        w.etas(i, j) = 0.5f * (w.etas(i, j + 1) + w.etas(i, j - 1));
  if (w.njw >= 2) {
    for (int i = 1; i <= w.niw; ++i) {
      if (w.dtot(i, 2) == w.dtot(i, 1)) w.etas(i, 1) = w.etas(i, 2);
      if (w.dtot(i, w.njw - 1) == w.dtot(i, w.njw)) w.etas(i, w.njw) = w.etas(i, w.njw - 1);
    }
  }
  for (int j = 1; j <= w.njw; ++j)
    for (int i = 1; i <= w.niw; ++i) {
      if (missing(w.etas(i, j))) w.etas(i, j) = 0.0f;
      w.dtot(i, j) += w.etas(i, j);
    }
}

void wave_read_depth(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  auto& in = w.units.depth;
  const bool coupled = m.run.runmode == 3;
  const bool log = coupled && copy == WaveCopy::inline_copy;

  const DepthHeader h = read_depth_header(m, in);
  const int niw = h.niw, njw = h.njw;
  const float dxcell = h.dxcell, dy = h.dy;
  try {
    wave_allocate_grid(w, niw, njw);
  } catch (const std::bad_alloc&) {
    depth_error(m, in, "a grid of " + std::to_string(niw) + " x " + std::to_string(njw) + " cells does not fit in memory");
  }
  w.dxcell = dxcell;
  w.dmaxw = 0.0f;
  w.dmax = 0.0f;
  w.dminw = 10000.0f;
  w.dmin = 10000.0f;
  w.nstr367.clear();

  read_depth_rows(m, in, h, [&](int j, const std::vector<float>& row) {
    w.dmax = std::max(w.dmax, row[0]);
    w.dmin = std::min(w.dmin, row[0]);
    for (int i = 1; i <= niw; ++i) {
      const float d = bounded_depth(row[i - 1], w.iwetopt);
      w.dtot(i, j) = d;
      w.dmaxw = std::max(w.dmaxw, d);
      w.dminw = std::min(w.dminw, d);
    }
  });
  w.hcalm = w.dmaxw > 3.0f ? 0.05f : 0.001f;
  w.hcap = 0.78f * w.dmax;
  w.depw = w.dtot;
  w.depstr = w.dtot;

  // Initial water level.
  w.leta = EXISTFILE(w.etafile) ? 1 : 0;
  if ((!coupled || copy == WaveCopy::standalone) && w.leta) {
    read_water_levels(m, w.units.eta);
    wave_complete_levels(m);
  }
  for (int j = 1; j <= njw; ++j)
    for (int i = 1; i <= niw; ++i) w.etaw(i, j) = w.etas(i, j);

  // Cell sizes.
  std::fill(w.dxw.begin(), w.dxw.end(), dxcell);
  std::fill(w.dyw.begin(), w.dyw.end(), dxcell);
  if (dy != 0.0f && dy != 999.0f) {
    std::fill(w.dyw.begin(), w.dyw.end(), dy);
    wave_blank(m, log);
    wave_say(m, "Constant dx=" + list_directed(dxcell), log);
    wave_say(m, "Constant dy=" + list_directed(dy), log);
  } else if (dy == 999.0f) {
    wave_blank(m);
    // An end of the file inside the column widths falls back to square
    // cells, one inside the row heights keeps dxcell for the rows not given;
    // anything else that is no width stops the run.
    auto widths = [&](std::vector<float>& list, int n, const char* what) {
      const WaveBlockRead b = in.read_block(list.data(), n);
      if (b.got != WaveBlockStatus::end) {
        if (const std::string fault = wave_block_fault(b, n, what); !fault.empty()) depth_error(m, in, fault);
      }
      for (long k = 0; k < b.count; ++k)
        if (!width_meant(list[k]))
          depth_error(m, in, std::string(what) + ": width " + std::to_string(k + 1) + " lies beyond 0.001 to 1e5 m: " +
                                 in_number_text(list[k]));
      return b.got != WaveBlockStatus::end;
    };
    bool good = widths(w.dxw, niw, "the column widths");
    if (good) {
      widths(w.dyw, njw, "the row heights");
      check_depth_file_end(m, in, "row heights");
    }
    if (!good) {
      std::fill(w.dxw.begin(), w.dxw.end(), dxcell);
      std::fill(w.dyw.begin(), w.dyw.end(), dxcell);
      wave_say(m, "*** Incomplete dx dy arrays ***");
      wave_say(m, "  So switch to square cell grid");
    } else if (copy == WaveCopy::standalone) {
      wave_say(m, "*** Variable dx & dy arrays ***");
      wave_blank(m);
    } else {
      wave_say(m, " *** Variable dx and dy arrays ***");
      if (log) {
        m.log.append(m.run.dgfile, {""});
        wave_say(m, "*** Variable dx & dy arrays ***");
        wave_blank(m);
      }
    }
  }
  if (dy != 999.0f) check_depth_file_end(m, in, "last row of depths");
  in.close();
  w.xlenw = 0.0f;
  w.ylenw = 0.0f;
  for (int i = 0; i < niw; ++i) w.xlenw += w.dxw[i];
  for (int j = 0; j < njw; ++j) w.ylenw += w.dyw[j];
}

void wave_reread_depths(Model& m, const std::function<void(int i, int j, float d)>& put) {
  auto& w = m.waveglobal;
  WaveInput in;
  std::string problem;
  if (!in.open(w.depfile, &problem))
    wave_stop(m, "Error reading the wave depth file again: the file " + problem, "  File: " + w.depfile);
  const DepthHeader h = read_depth_header(m, in);
  if (h.niw != w.niw || h.njw != w.njw)
    depth_error(m, in, "the file now gives " + std::to_string(h.niw) + " x " + std::to_string(h.njw) +
                           " cells, the run's grid has " + std::to_string(w.niw) + " x " + std::to_string(w.njw));
  read_depth_rows(m, in, h, [&](int j, const std::vector<float>& row) {
    for (int i = 1; i <= h.niw; ++i) put(i, j, row[i - 1]);
  });
}

void wave_reread_level_and_depth(Model& m) {
  auto& w = m.waveglobal;
  auto& f = w.units.eta;
  if (!w.leta) {
    for (int j = 1; j <= w.njw; ++j)
      for (int i = 1; i <= w.niw; ++i) w.etaw(i, j) = 0.0f;
    return;
  }
  // The still-water depth does not change during a run: the depths of the
  // file, with the structure edits, are the base of the new total depth.
  if (!f.is_open() || !read_next_level_record(m, f)) return;
  for (int j = 1; j <= w.njw; ++j)
    for (int i = 1; i <= w.niw; ++i) w.dtot(i, j) = w.depstr(i, j);
  wave_complete_levels(m);
  for (int j = 1; j <= w.njw; ++j)
    for (int i = 1; i <= w.niw; ++i) w.etaw(i, j) = w.etas(i, j);
}

}  // namespace zeb
