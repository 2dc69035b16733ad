// Current and wind fields of a pass in its local frame.
//
// Current file: "ni nj", then per field an index line (its first item an
// integer) and nj rows of ni (u, v) pairs [m/s], top row first.  Wind field
// file: a header line, then fields of the same layout.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_pass_grid.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

[[noreturn]] void field_stop(Model& m, const WaveInput& f, const std::string& title, const std::string& what) {
  wave_stop(m, title, "  File: " + f.name(), "  Line: " + std::to_string(std::max(1L, f.line_number())), "  " + what);
}

void read_rows(Model& m, WaveInput& f, const WaveOrient& o, WPlane& u, WPlane& v, const char* title) {
  std::vector<float> row;
  if (std::string fault = wave_read_local_rows(f, o, u, &v, row); !fault.empty()) {
    fault[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fault[0])));
    field_stop(m, f, title, fault + ".");
  }
}

// The current field of the input time from the current file.
void read_current_file(Model& m, const WaveOrient& o) {
  auto& w = m.waveglobal;
  auto& f = w.units.curr;
  const char* title = "Error reading the current field file.";
  if (w.itms == 1 || w.icur >= 2 || w.curend || !f.is_open()) {
    // Every read of the first field starts at the top of the file, also
    // when the look-ahead of a file of several fields left it open.
    if (f.is_open()) {
      f.rewind();
    } else {
      std::string problem;
      if (!f.open(w.currfile, &problem)) field_stop(m, f, title, "The file " + problem + ".");
    }
    if (f.read(w.curni, w.curnj) != WaveRead::ok) field_stop(m, f, title, "The header does not give ni and nj.");
    if (w.curni != o.NI || w.curnj != o.NJ) {
      wave_say(m, " current field size does not match depth grid size");
      field_stop(m, f, "The current field does not match the wave grid.",
                 "Its header gives " + std::to_string(w.curni) + " x " + std::to_string(w.curnj) +
                     ", the depth grid is " + std::to_string(o.NI) + " x " + std::to_string(o.NJ) + ".");
    }
  }
  int index = 0;
  const WaveRead got = wave_read_index_line(f, index);
  if (got != WaveRead::ok)
    field_stop(m, f, title, got == WaveRead::end ? "The file ends before the index line of a field."
                                                 : "The index line of a field holds no integer.");
  wave_say(m, "Current Index =" + list_directed(index));
  wave_blank(m);
  read_rows(m, f, o, w.ucur, w.vcur, title);
  if (w.igrav >= 1) {
    for (float& x : w.ucur) x *= 1.2f;
    for (float& x : w.vcur) x *= 1.2f;
  }
  // Look ahead: the next field's index line is read again by the next time;
  // at the end of the file every later time reads the first field.
  const long at = f.line_number();
  int next = 0;
  const WaveRead ahead = wave_read_index_line(f, next);
  if (ahead == WaveRead::end) {
    // The option icur keeps the user's value (the echo prints it).
    f.close();
    w.curend = true;
    return;
  }
  if (ahead == WaveRead::error) {
    wave_say(m, "Current Input Index Error");
    field_stop(m, f, "Current Input Index Error", "The line after a field is no index line.");
  }
  while (f.line_number() > at) f.backspace();
}

}  // namespace

void wave_current_field(Model& m) {
  auto& w = m.waveglobal;
  const WaveOrient o = wave_orient(w);
  if (m.run.runmode == 3) {
    // The flow model's current on the wave grid (below -900: none).
    for (int jl = 1; jl <= o.nj; ++jl)
      for (int il = 1; il <= o.ni; ++il) {
        const WaveCell c = o.input(il, jl);
        float u = w.ucw(c.i, c.j), v = w.vcw(c.i, c.j);
        if (u < -900.0f) u = 0.0f;
        if (v < -900.0f) v = 0.0f;
        o.vector(u, v, w.ucur(il, jl), w.vcur(il, jl));
      }
    return;
  }
  if (w.icur < 1) return;
  // The second half-plane pass keeps the first pass's field cell for cell.
  if (w.ipass != 2) read_current_file(m, o);
  wave_turn_signs(o, w.ucur, w.vcur);

  // Along a lateral edge as deep as the row inside it, the current across
  // the edge is that of the row inside.
  if (o.nj >= 2) {
    const int nj = o.nj;
    for (int i = 1; i <= o.ni; ++i) {
      if (std::fabs(w.dloc(i, 1) - w.dloc(i, 2)) < 0.01f && std::fabs(w.vcur(i, 1) - w.vcur(i, 2)) > 0.01f)
        w.vcur(i, 1) = w.vcur(i, 2);
      if (std::fabs(w.dloc(i, nj) - w.dloc(i, nj - 1)) < 0.01f &&
          std::fabs(w.vcur(i, nj) - w.vcur(i, nj - 1)) > 0.01f)
        w.vcur(i, nj) = w.vcur(i, nj - 1);
    }
  }
  if (w.hs0 >= 0.002f && o.imod == 0 && w.fmax >= 0.01f) {
    for (int j = 1; j <= o.nj; ++j)
      for (int i = 1; i <= o.ni; ++i)
        if (std::fabs(w.vcur(i, j)) > std::fabs(w.ucur(i, j))) w.ucur(i, j) = -std::fabs(w.vcur(i, j));
  }
}

namespace {

// The index line of the wind field to read; at the end of the file (or a
// line that is no index line) the file starts over at its first field.
int wind_index(Model& m, WaveInput& f) {
  std::string header;
  if (f.line_number() == 0) f.read_line(header);
  int index = 0;
  if (wave_read_index_line(f, index) == WaveRead::ok) return index;
  f.rewind();
  f.read_line(header);
  const WaveRead got = wave_read_index_line(f, index);
  if (got != WaveRead::ok)
    field_stop(m, f, "Error reading the wind field file.",
               got == WaveRead::end ? "The file holds no wind field." : "The index line of a field holds no integer.");
  return index;
}

}  // namespace

void wave_wind_field(Model& m) {
  auto& w = m.waveglobal;
  if (w.lwindf < 1) return;
  const WaveOrient o = wave_orient(w);
  auto& f = w.units.wind;
  const char* title = "Error reading the wind field file.";
  if (w.ipass != 2) {
    for (int k = 0; k < w.ncycw; ++k) {
      const int index = wind_index(m, f);
      wave_say(m, "Wind Index =" + list_directed(index));
      read_rows(m, f, o, w.uwnd, w.vwnd, title);
    }
    const int index = wind_index(m, f);
    wave_say(m, "Wind Index =" + list_directed(index));
    wave_blank(m);
    read_rows(m, f, o, w.uwnd, w.vwnd, title);
  }
  wave_turn_signs(o, w.uwnd, w.vwnd);

  // The direction of the strongest wind, half the mean speed.
  float smax = 0.0f, sum = 0.0f;
  for (int j = 1; j <= o.nj; ++j)
    for (int i = 1; i <= o.ni; ++i) {
      const float u = w.uwnd(i, j), v = w.vwnd(i, j);
      const float s = std::sqrt(u * u + v * v);
      if (s > smax) {
        smax = s;
        w.wdir = std::atan2(v, u + 0.0001f) / w.deg2rad;
      }
      sum += s;
    }
  w.wspd = sum / (2.0f * static_cast<float>(o.ni) * static_cast<float>(o.nj));
  if (w.hs0 < 0.005f && w.wspd >= 0.1f) {
    // No waves worth solving: the offshore column becomes land, the wind
    // alone makes the sea.
    for (int j = 1; j <= o.nj; ++j) w.dloc(1, j) = -100.0f;
    w.thpk = w.thpk2 = w.wdir * w.deg2rad;
  }
  wave_say(m, "Max internal-grid wind (m/sec, deg)=" + list_directed(smax) + list_directed(w.wdir));
  wave_blank(m);
}

}  // namespace zeb
