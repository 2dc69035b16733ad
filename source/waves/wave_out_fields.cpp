// The field files of a spectrum: breaking indices, the wave field, the
// total, swell and sea fields, the set-up blocks, the dissipation records and
// the radiation-stress (wave forcing) records, all in the orientation of the
// input files.
#include <algorithm>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "waves/wave_march.h"
#include "waves/wave_output.h"

namespace zeb {

std::string wave_sea_date_line(const GLOBAL_INLINE& w) {
  if (w.isteer == 1 && w.kdate <= 9999) return list_directed(w.iidate);
  if (w.kdatehi < 1) return " " + fmt_i(w.kdate, 8);
  return wave_date_stamp(w.kdatehi, w.kdate, false);
}

std::string wave_setup_date_line(const GLOBAL_INLINE& w, WaveCopy copy) {
  if (w.isteer == 1 && w.kdate <= 9999) return list_directed(w.iidate);
  // The stand-alone copy's I5 cannot hold the eight digits of a date given
  // whole (kdatehi 0); such a date takes the inline copy's I10.
  if (w.kdate > 9999)
    return fmt_i(w.kdatehi, 8) + fmt_i(w.kdate, copy == WaveCopy::inline_copy || w.kdate > 99999 ? 10 : 5);
  return fmt_i(w.kdatehi / 10, 7) + fmt_i((w.kdatehi % 10) * 100000 + w.kdate, 6);
}

void wave_turn_directions(const GLOBAL_INLINE& w, WPlane& dir, WPlane& dswl, WPlane& dsea) {
  const float a = 90.0f * static_cast<float>(w.imod);
  const float ap = w.iwetopt == -1 || w.iwetopt == -3 ? a : 0.0f;
  const bool floor = w.iview == 0;
  auto fl = [floor](float v) { return floor ? std::max(v, -99.9f) : v; };
  for (int j = 1; j <= w.njc; ++j)
    for (int i = 1; i <= w.nic; ++i) {
      dir(i, j) = fl(w.dirw(i, j) + a);
      dswl(i, j) = fl(w.dswl(i, j) + ap);
      dsea(i, j) = fl(w.dsea(i, j) + ap);
    }
}

namespace {

// One record per input row, from the last row to the first, of a plane of
// the local frame, each value through put(value, line).
template <class Plane, class Put>
void write_rows(WaveOutput& out, const WaveOrient& o, const Plane& p, Put put) {
  std::vector<WaveCell> cells;
  std::vector<std::string> lines;
  for (int J = o.NJ; J >= 1; --J) {
    wave_input_row(o, J, cells);
    lines.clear();
    wave_record(lines, o.NI, 16, [&](int k, std::string& l) {
      const WaveCell c = cells[static_cast<std::size_t>(k - 1)];
      put(p(c.i, c.j), l);
    });
    for (const std::string& s : lines) out.line(s);
  }
}

auto fixed(int wd, int d) {
  return [wd, d](float v, std::string& l) { l += fmt_f(v, wd, d); };
}

}  // namespace

void wave_field_files(Model& m, WaveCopy copy, const WPlane& etamax) {
  auto& w = m.waveglobal;
  auto& u = w.units;
  const WaveOrient o = wave_orient(w);
  WPlane& dir = w.work[3];
  WPlane& dswl = w.work[4];
  WPlane& dsea = w.work[5];
  wave_turn_directions(w, dir, dswl, dsea);
  if (w.ikova != 0) return;
  const bool stand = copy == WaveCopy::standalone;

  if (w.ibk == 1 && u.brk.is_open()) {
    u.brk.line(wave_date_stamp(w.kdatehi, w.kdate, false));
    write_rows(u.brk, o, w.ibrw, [](int v, std::string& l) { l += fmt_i(v, 5); });
  }

  const bool total = w.iwetopt < 0 && w.iwetopt != -1 && u.total.is_open();
  const bool parts = w.iwetopt < 0 && w.iwetopt != -2 && u.swell.is_open() && u.sea.is_open();
  const bool setup = w.irs >= 2 && w.kout >= 0 && u.setup.is_open();
  if (u.wave.is_open()) u.wave.line(wave_date_stamp(w.kdatehi, w.kdate, false));
  const std::string sea_date = wave_sea_date_line(w);
  if (total) u.total.line(sea_date);
  if (parts) {
    u.swell.line(sea_date);
    u.sea.line(sea_date);
  }

  // The wave-field file's own formats: the stand-alone copy writes an
  // unturned field's heights in F6.2 (field-scale depths, no set-up) and
  // its directions in F6.0; otherwise F7.3 and F6.1.
  const bool short_h = stand && w.imod == 0 && w.dmaxw >= 1.0f && w.irs <= 1;
  const bool short_d = stand && w.imod == 0;
  const bool short_t = w.dmaxw >= 1.0f;
  const WPlane& setup_plane = w.march->setup;
  // Block 3 of the set-up file: the direction, turned back where the set-up
  // is negative.
  WPlane& sdir = w.work[6];
  if (setup)
    for (int j = 1; j <= w.njc; ++j)
      for (int i = 1; i <= w.nic; ++i) sdir(i, j) = setup_plane(i, j) >= 0.0f ? dir(i, j) : dir(i, j) - 180.0f;

  if (u.wave.is_open()) {
    write_rows(u.wave, o, w.hsw, short_h ? fixed(6, 2) : fixed(7, 3));
    write_rows(u.wave, o, w.tpw, short_t ? fixed(5, 1) : fixed(7, 3));
    write_rows(u.wave, o, dir, short_d ? fixed(6, 0) : fixed(6, 1));
  }
  if (total) {
    write_rows(u.total, o, w.hsw, fixed(7, 3));
    write_rows(u.total, o, w.tpw, fixed(5, 1));
    write_rows(u.total, o, dir, fixed(6, 1));
  }
  if (parts) {
    write_rows(u.swell, o, w.hswl, fixed(7, 3));
    write_rows(u.swell, o, w.tswl, fixed(5, 1));
    write_rows(u.swell, o, dswl, fixed(6, 1));
    write_rows(u.sea, o, w.hsea, fixed(7, 3));
    write_rows(u.sea, o, w.tsea, fixed(5, 1));
    write_rows(u.sea, o, dsea, fixed(6, 1));
  }
  if (setup) {
    write_rows(u.setup, o, setup_plane, fixed(7, 3));
    write_rows(u.setup, o, etamax, fixed(9, 4));
    write_rows(u.setup, o, sdir, fixed(6, 0));
  }
}

namespace {

// One free-format record per input row, last row first.
template <class Put>
void free_rows(WaveOutput& out, const WaveOrient& o, Put put) {
  std::vector<WaveCell> cells;
  for (int J = o.NJ; J >= 1; --J) {
    wave_input_row(o, J, cells);
    std::string l;
    for (const WaveCell& c : cells) put(c, l);
    out.line(l);
  }
}

}  // namespace

void wave_dissipation_records(Model& m) {
  auto& w = m.waveglobal;
  if (w.ipass == 1 || w.ibk < 2 || w.ikova != 0 || !w.units.brk.is_open()) return;
  const WaveOrient o = wave_orient(w);
  w.units.brk.line(wave_date_stamp(w.kdatehi, w.kdate, false));
  free_rows(w.units.brk, o, [&](const WaveCell& c, std::string& l) { l += list_directed(w.dissw(c.i, c.j)); });
}

void wave_stress_records(Model& m) {
  auto& w = m.waveglobal;
  if (w.ipass == 1 || w.kout < 0 || w.irs < 1 || w.ikova != 0 || !w.units.rads.is_open()) return;
  const WaveOrient o = wave_orient(w);
  w.units.rads.line(wave_date_stamp(w.kdatehi, w.kdate, false));
  free_rows(w.units.rads, o, [&](const WaveCell& c, std::string& l) {
    // Local components back to the axes of the input files.
    const float fx = w.sxw(c.i, c.j), fy = w.syw(c.i, c.j);
    float x = fx, y = fy;
    switch (o.imod) {
      case 1: x = -fy, y = fx; break;
      case 2: x = -fx, y = -fy; break;
      case 3: x = fy, y = -fx; break;
      default: break;
    }
    l += list_directed(x) + list_directed(y);
  });
}

}  // namespace zeb
