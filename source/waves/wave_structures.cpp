/*
 * Turns the cell lines of the structure file into depth changes and tables of special cells.
 * Opening picks the file; reading then goes through it in two passes. The first changes depths and
 * lists land and breakwater cells; the second, working on the depths so changed, lists the run-up
 * cells, unless a search of the grid takes its place. The grid and the tables are shared through
 * waveglobal. The file is closed after the passes, so it must be opened again before another read.
 */
#include "waves/wave_structures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/list_reader.h"
#include "core/model.h"
#include "input/series_checks.h"
#include "utilities/diag_lib.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

// The default -1000 marks a value left out, which the tests against -999 tell from a given one; j
// = 0 marks a line without a full cell.
struct StructLine {
  int i = 0, j = 0, type = 0;
  float value = -1000.0f;
  long line = 0;
};

[[noreturn]] void structure_error(Model& m, const WaveInput& in, long line, const std::string& what) {
  wave_stop(m, "Error reading the wave structure file: " + what, "  File: " + in.name(),
            "  Line: " + std::to_string(std::max(1L, line)));
}

// The n cell lines of the file, as they parse: a line may end before its
// last items (i then keeps the value of the line before, the others their
// defaults), but an item that is no number, a value beyond +-1e5 m, or a
// count the file cannot hold stops the run.
std::vector<StructLine> read_lines(Model& m, WaveInput& in) {
  std::vector<StructLine> out;
  int n = 0;
  const WaveRead head = in.read(n);
  if (head == WaveRead::end) return out;  // an empty file names no structure
  if (head != WaveRead::ok || n < 0)
    structure_error(m, in, in.line_number(), "the first line does not give the number of cell lines (a count from 0)");
  std::string text;
  long lines = 0;
  // Lines are counted before parsing, so a count that is too large stops the run before a depth
  // has changed. Lines after the n-th are ignored.
  const std::size_t at = in.tell();
  while (lines < n && in.read_line(text)) ++lines;
  in.seek(at);
  if (lines < n)
    structure_error(m, in, in.line_number(),
                    "the count gives " + std::to_string(n) + " cell lines, the file holds " + std::to_string(lines));
  // Declared outside the loop to carry over. A line holding only 12 gives i = 12 and j = 0, and
  // both passes skip it.
  int i = 0;
  for (int k = 0; k < n; ++k) {
    if (!in.read_line(text)) break;
    StructLine s;
    ListReader r(pad_to(text, 180));
    if (!r(i, s.j, s.type, s.value) && r.last_item_failed())
      structure_error(m, in, in.line_number(), "an item of the cell line is not a number: " + r.last_item());
    if (!(std::fabs(s.value) <= 1.0e5f))
      structure_error(m, in, in.line_number(), "the value lies beyond +-1e5 m: " + in_number_text(s.value));
    s.i = i;
    s.line = in.line_number();
    out.push_back(s);
  }
  return out;
}

void report(Model& m, WaveCopy copy, std::initializer_list<const char*> head, const std::string& total) {
  const bool log = m.run.runmode == 3 && copy == WaveCopy::inline_copy;
  wave_blank(m, log);
  for (const char* h : head) wave_say(m, h, log);
  wave_say(m, total, false);
  if (log) {
    std::string t = total;
    // The log form drops two blanks after the equals sign: "=  5" becomes "=5".
    const std::size_t two = t.find("=  ");
    if (two != std::string::npos) t.erase(two + 1, 2);
    m.log.append(m.run.dgfile, {" " + t});
  }
  if (copy == WaveCopy::standalone) wave_blank(m);
}

}  // namespace

void wave_open_structures(Model& m) {
  auto& w = m.waveglobal;
  auto& in = w.units.struc;
  in.close();
  std::string first;
  if (EXISTFILE(w.strucfile) && in.open(w.strucfile)) {
    if (!in.read_line(first)) in.close();
    else in.rewind();
  }
  // This file wins over the one opened above: open drops the lines already held, even when it then
  // fails.
  if (EXISTFILE("struct.dat")) {
    const bool log = m.run.runmode == 3;
    wave_say(m, " *** struct.dat FILE FOUND ***", log);
    wave_say(m, "     Read struct.dat file", log);
    wave_blank(m, log);
    if (!in.open("struct.dat")) in.close();
  }
}

void wave_read_structures(Model& m, WaveCopy copy) {
  auto& w = m.waveglobal;
  auto& in = w.units.struc;
  // Cleared before the return below, so a call without a file keeps no cells from an earlier one.
  // That return also skips the automatic run-up search.
  w.nstr1.clear();
  w.nstr367.clear();
  w.nstr45.clear();
  w.nrunup.clear();
  if (!in.is_open()) return;
  auto inside = [&](const StructLine& s) {
    if (s.i >= 1 && s.i <= w.niw && s.j >= 1 && s.j <= w.njw) return true;
    DIAG_PRINT_WARNING(m, "A cell of the structure file lies outside the wave grid and is skipped.",
                       "  File: " + in.name(), "  Line: " + std::to_string(s.line),
                       "  Cell: " + std::to_string(s.i) + " " + std::to_string(s.j));
    return false;
  };

  for (const StructLine& s : read_lines(m, in)) {
    if (s.j == 0 || !inside(s)) continue;
    // These refer to the grid itself: a second line for the same cell starts from the depths the
    // first one left.
    float& d = w.dtot(s.i, s.j);
    float& dstill = w.depstr(s.i, s.j);
    const float eta = w.etas(s.i, s.j);
    if (s.type < 2) {
      // A missing depth becomes -10, which is dry land. With eta 0.5, a value of 2 gives a total
      // depth of 2 and a still-water depth of 1.5.
      const float value = s.value < -999.0f ? -10.0f : s.value;
      d = value;
      dstill = value - eta;
      w.nstr1.push_back({s.i, s.j, value});
    } else if (s.type == 3) {
      // The depth stays as it is; a cell whose draft is under 0.05 m or exceeds the depth is not
      // listed.
      if (s.value >= 0.05f && d >= s.value) w.nstr367.push_back({s.i, s.j, 3, s.value, 0.0f});
    } else if (s.type >= 6) {
      if (s.value >= 0.05f) {
        // The depth without the breakwater: the larger of the given value
        // and the still-water depth of the cell, plus the water level.
        const float old = d;
        dstill = std::max(s.value, dstill);
        d = dstill + eta;
        w.nstr367.push_back({s.i, s.j, s.type, s.value, old});
      }
    } else if (s.type == 4 || s.type == 5) {
      // The crest is an elevation, opposite in sign to a depth: crest -2 with eta 0.5 gives d =
      // 2.5 and dstill = 2. Without a value the present bottom serves as the crest, and d stays
      // the same but for rounding.
      const float crest = s.value >= -999.0f ? s.value : eta - d;
      w.nstr45.push_back({s.i, s.j, s.type, crest});
      d = eta - crest;
      dstill = -crest;
    }
  }

  in.rewind();
  // In this branch the type 2 lines of the file are not used. A cell of depth -1.2 is listed with
  // elevation 1.2.
  if (w.irunup >= 1 && w.dminw < -0.01f) {
    for (int j = 1; j <= w.njw; ++j)
      for (int i = 1; i <= w.niw; ++i) {
        const float d = w.dtot(i, j);
        if (d >= -3.0f && d < 0.05f) w.nrunup.push_back({i, j, -d});
      }
    if (w.nrunup.size() > 79999)
      DIAG_PRINT_WARNING(m, "The automatic run-up search found " + std::to_string(w.nrunup.size()) + " cells.",
                         "  Listing the run-up cells in the structure file keeps the search to the beach.");
    wave_say(m, "*** Automatic Runup trigger ***");
  } else {
    for (const StructLine& s : read_lines(m, in)) {
      if (s.j == 0 || s.type != 2 || !inside(s)) continue;
      const float eta = w.etas(s.i, s.j);
      float elev;
      // A given value counts from still water: 3 with eta 0.5 gives elev 2.5, dtot -2.5 and depstr
      // -3. A negative or missing value keeps the depths and takes the elevation from them.
      if (s.value >= 0.0f) {
        elev = s.value - eta;
        w.dtot(s.i, s.j) = -elev;
        w.depstr(s.i, s.j) = -s.value;
      } else {
        elev = -w.dtot(s.i, s.j);
      }
      w.nrunup.push_back({s.i, s.j, elev});
    }
  }
  in.close();

  int n3 = 0, n6 = 0, n7 = 0;
  for (const auto& b : w.nstr367) {
    n3 += b.type == 3;
    n6 += b.type == 6;
    n7 += b.type == 7;
  }
  if (!w.nstr1.empty())
    report(m, copy, {"*** Land/reef/trench feature ***", "   (need feature depth info,", "    can be negative for land)"},
           "Total Struc 1 Cell(s)=" + list_directed(static_cast<int>(w.nstr1.size())));
  if (!w.nrunup.empty()) {
    report(m, copy,
           {"*** Wave run-up calculation ***", "    (input max beach height,", "     or top structure elev.,",
            "     no effect if elev < 0 m)"},
           "Total Struc 2 Cell(s)=  " + list_directed(static_cast<int>(w.nrunup.size())));
    w.irs = 2;
  }
  if (n3 > 0)
    report(m, copy, {"*** Floating Breakwater ***", "    (need average draft", "     < depth & > 0.05 m)"},
           "Total Struc 3 Cell(s)=" + list_directed(n3));
  if (n6 > 0)
    report(m, copy, {"*** Flexible Porous Breakwater ***", "    (need without-breakwater", "     depth & > 0.05 m)"},
           "Total Struc 6 Cell(s)=" + list_directed(n6));
  if (n7 > 0)
    report(m, copy, {"*** Normal Permeable Breakwater ***", "    (need without-breakwater", "     depth & > 0.05 m)"},
           "Total Struc 7 Cell(s)=" + list_directed(n7));
  if (!w.nstr45.empty()) {
    report(m, copy, {"*** Bottom-mound Breakwater ***", "    (input crest elevation,", "     can be submerged < 0 m)"},
           "Total Struc 4/5 Cell(s)=" + list_directed(static_cast<int>(w.nstr45.size())));
    if (m.run.runmode == 3 && copy == WaveCopy::inline_copy) wave_blank(m);
  }
}

}  // namespace zeb
