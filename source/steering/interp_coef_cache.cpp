// The flow-to-wave and wave-to-flow interpolation coefficients of the coupled
// run, read from their cache files when these match the run and rebuilt and
// saved otherwise.
//
// Both caches are sequential unformatted files (every record framed by its
// 4-byte little-endian byte count).  Header of "Intpcoef_flwav.bin":
//   version 10 | grid modification number | ncells ncellsD NI NJ |
//   extrapolation distance | nmaxcellnode | fingerprint
// then per wave node (i outer, j inner) the count K, max(K, 1) cells and
// max(K, 1) weights.  "Intpcoef_wavfl.bin":
//   version 7 | grid modification number | ncells ncellsD NI NJ |
//   extrapolation distance | fingerprint
// then per flow cell the node pair and the four weights.  The fingerprint
// (wave origin x, y, angle, the sums of the column widths and row heights,
// and a checksum of the flow cell centres and the flow grid's frame) catches
// a moved grid whose counts did not change.  A header that does not match,
// a record that does not read, or contents that cannot belong to the grids
// (cells or nodes out of range, a weight that is not finite, data past the
// last record) make the file stale: it is deleted and the coefficients are
// rebuilt.  A cache that cannot be written is reported and the run goes on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/framed_records.h"
#include "core/model.h"
#include "interpolation/interp_lib.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

constexpr int kVersionFlwav = 10;
constexpr int kVersionWavfl = 7;

std::uint32_t bits(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

// Fingerprint: five reals and a checksum, as six 4-byte words.
std::vector<std::uint32_t> fingerprint(const Model& m) {
  const auto& wg = m.wavegrid;
  const auto& g = m.geo;
  float sx = 0.0f, sy = 0.0f;
  for (int i = 1; i <= wg.nwi; ++i) sx += wg.dx_wav(i);
  for (int j = 1; j <= wg.nwj; ++j) sy += wg.dy_wav(j);
  std::uint32_t h = 2166136261u;  // FNV-1a over the words
  auto mix = [&h](std::uint32_t w) {
    for (int b = 0; b < 4; ++b) h = (h ^ ((w >> (8 * b)) & 0xffu)) * 16777619u;
  };
  mix(bits(g.xorigin)), mix(bits(g.yorigin)), mix(bits(g.azimuth));
  for (int c = 1; c <= g.ncellsD; ++c) mix(bits(g.x(c))), mix(bits(g.y(c)));
  return {bits(wg.xorigin_wav), bits(wg.yorigin_wav), bits(wg.azimuth_wav), bits(sx), bits(sy), h};
}

void write_words(FramedRecordWriter& w, const std::vector<std::uint32_t>& words) {
  std::vector<unsigned char> b(4 * words.size());
  for (std::size_t k = 0; k < words.size(); ++k) store_u32(words[k], &b[4 * k], ByteOrder::little);
  w.write(b.data(), static_cast<std::uint32_t>(b.size()));
}

bool read_words(FramedRecordReader& r, const std::vector<std::uint32_t>& expect) {
  std::vector<unsigned char> b;
  if (!r.next(b) || b.size() != 4 * expect.size()) return false;
  for (std::size_t k = 0; k < expect.size(); ++k)
    if (load_u32(&b[4 * k], ByteOrder::little) != expect[k]) return false;
  return true;
}

bool read_int(FramedRecordReader& r, std::int32_t expect) {
  std::int32_t v = 0;
  return r.next_ints(1, &v) && v == expect;
}

// The common header: version, grid modification number, counts, distance.
bool read_header(FramedRecordReader& r, const Model& m, int version, float dist, double tol) {
  const auto& g = m.geo;
  const auto& wg = m.wavegrid;
  if (!read_int(r, version) || !read_int(r, g.gridmodnum)) return false;
  std::int32_t n[4];
  if (!r.next_ints(4, n) || n[0] != g.ncells || n[1] != g.ncellsD || n[2] != wg.nwi || n[3] != wg.nwj) return false;
  float d = 0.0f;
  return r.next_floats(1, &d) && std::fabs(static_cast<double>(d) - dist) < tol;
}

void write_header(FramedRecordWriter& w, const Model& m, int version, float dist) {
  const auto& g = m.geo;
  const auto& wg = m.wavegrid;
  const std::int32_t head[2] = {version, g.gridmodnum};
  w.write_ints(1, &head[0]);
  w.write_ints(1, &head[1]);
  const std::int32_t n[4] = {g.ncells, g.ncellsD, wg.nwi, wg.nwj};
  w.write_ints(4, n);
  w.write_floats(1, &dist);
}

std::string distance_line(float d) {
  char b[64];
  std::snprintf(b, sizeof b, "   Extrapolation distance: %9.3f m", d);
  return b;
}

std::string path_or(const std::string& path, const char* name) { return path.empty() ? std::string(name) : path; }

void saved_or_warn(Model& m, FramedRecordWriter& w, const std::string& path) {
  w.close();
  if (w.good()) return;
  setup_remove(m, path, "");
  DIAG_PRINT_WARNING(m, "Could not save the interpolation coefficients to the file:", path,
                     "They will be calculated again in the next run.");
}

bool read_flwav(Model& m, const std::string& path, float dist) {
  FramedRecordReader r(path, ByteOrder::little);
  if (!r.is_open()) return false;
  const auto& g = m.geo;
  auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  const int nmax = g.nmaxcellnode;
  if (!read_header(r, m, kVersionFlwav, dist, 0.001) || !read_int(r, nmax) || !read_words(r, fingerprint(m)))
    return false;
  DIAG_PRINT_MESSAGE(m, " ", "Reading flow-to-wave interpolation coefficients", " ");
  fw.intpcell_flwav.fill(0);
  fw.intpcoef_flwav.fill(0.0f);
  std::vector<std::int32_t> c(static_cast<std::size_t>(nmax));
  std::vector<float> w(c.size());
  for (int i = 1; i <= wg.nwi; ++i)
    for (int j = 1; j <= wg.nwj; ++j) {
      std::int32_t k = 0;
      if (!r.next_ints(1, &k) || k < -1 || k > nmax) return false;
      const int n = k > 1 ? k : 1;
      if (!r.next_ints(n, c.data()) || !r.next_floats(n, w.data())) return false;
      // Every kind reads active cells (kind -1 its nearest one).
      const int lo = 1, hi = g.ncells;
      fw.intpcell_flwav(0, i, j) = k;
      for (int e = 0; e < n; ++e) {
        if (c[e] < lo || c[e] > hi || !std::isfinite(w[e])) return false;
        fw.intpcell_flwav(e + 1, i, j) = c[e];
        fw.intpcoef_flwav(e + 1, i, j) = w[e];
      }
    }
  std::vector<unsigned char> rest;
  return !r.next(rest);
}

bool read_wavfl(Model& m, const std::string& path, float dist) {
  FramedRecordReader r(path, ByteOrder::little);
  if (!r.is_open()) return false;
  const auto& g = m.geo;
  auto& wg = m.wavegrid;
  if (!read_header(r, m, kVersionWavfl, dist, 0.0001) || !read_words(r, fingerprint(m))) return false;
  DIAG_PRINT_MESSAGE(m, " ", "Reading wave-to-flow interpolation coefficients", " ");
  for (int c = 1; c <= g.ncellsD; ++c) {
    std::int32_t ij[2];
    float w[4];
    if (!r.next_ints(2, ij) || !r.next_floats(4, w)) return false;
    const bool inside = ij[0] >= 1 && ij[0] <= wg.nwi && ij[1] >= 1 && ij[1] <= wg.nwj;
    const bool outside = ij[0] <= -1 && ij[0] >= -wg.nwi && ij[1] <= -1 && ij[1] >= -wg.nwj;
    if (!inside && !outside) return false;
    wg.intpcell_wavfl(1, c) = ij[0], wg.intpcell_wavfl(2, c) = ij[1];
    for (int k = 0; k < 4; ++k) {
      if (!std::isfinite(w[k])) return false;
      wg.intpcoef_wavfl(k + 1, c) = w[k];
    }
  }
  std::vector<unsigned char> rest;
  return !r.next(rest);
}


}  // namespace

void wave_grid_centres(Model& m) {
  auto& wg = m.wavegrid;
  wg.nwij = wg.nwi * wg.nwj;
  auto centres = [](const Array<float>& d, int n, Array<float>& c) {
    if (c.allocated() && c.size() == static_cast<std::size_t>(n)) return;
    c.allocate(n);
    float edge = 0.0f;
    for (int i = 1; i <= n; ++i) c(i) = edge + 0.5f * d(i), edge += d(i);
  };
  centres(wg.dx_wav, wg.nwi, wg.xc_wav);
  centres(wg.dy_wav, wg.nwj, wg.yc_wav);
}

void INTERP_COEF_FLWAV(Model& m) {
  auto& run = m.run;
  const auto& g = m.geo;
  auto& wg = m.wavegrid;
  auto& fw = m.flowwavegrid;
  wave_grid_centres(m);
  if (run.extrapmode_flwav == 2) run.extrapdist_flwav = 2.0f * std::sqrt(g.areaavg);
  const float dist = run.extrapdist_flwav;
  const int nmax = g.nmaxcellnode;
  fw.intpcell_flwav.allocate(Bounds(0, nmax), wg.nwi, wg.nwj);
  fw.intpcoef_flwav.allocate(nmax, wg.nwi, wg.nwj);
  const std::string path = path_or(wg.flwavfile, "Intpcoef_flwav.bin");
  if (read_flwav(m, path, dist)) return;
  setup_remove(m, path, "");

  DIAG_PRINT_MESSAGE(m, " ", "Calculating flow-to-wave interpolation coefficients", distance_line(dist));
  if (g.ncellsimple > 0)
    INTERP_COEF_TEL2CART(m, interp_tel_source(m), g.ncellsD, interp_wave_grid(m), dist, m.bnd.bnd_list,
                         fw.intpcell_flwav, fw.intpcoef_flwav);
  else if (g.ncellpoly > 0)
    INTERP_COEF_POLY2CART(m, interp_mesh_source(m), interp_wave_grid(m), dist, fw.intpcell_flwav, fw.intpcoef_flwav);

  DIAG_PRINT_MESSAGE(m, " ", "Saving flow-to-wave interpolation coefficients", " ");
  FramedRecordWriter w(setup_file(m, path), ByteOrder::little);
  write_header(w, m, kVersionFlwav, dist);
  const std::int32_t nm = nmax;
  w.write_ints(1, &nm);
  write_words(w, fingerprint(m));
  std::vector<std::int32_t> c(static_cast<std::size_t>(nmax));
  std::vector<float> cw(c.size());
  for (int i = 1; i <= wg.nwi && w.good(); ++i)
    for (int j = 1; j <= wg.nwj; ++j) {
      const std::int32_t k = fw.intpcell_flwav(0, i, j);
      const int n = k > 1 ? k : 1;
      for (int e = 0; e < n; ++e) c[e] = fw.intpcell_flwav(e + 1, i, j), cw[e] = fw.intpcoef_flwav(e + 1, i, j);
      w.write_ints(1, &k);
      w.write_ints(n, c.data());
      w.write_floats(n, cw.data());
    }
  saved_or_warn(m, w, path);
}

void INTERP_COEF_WAVFL(Model& m) {
  auto& run = m.run;
  const auto& g = m.geo;
  auto& wg = m.wavegrid;
  wave_grid_centres(m);
  if (run.extrapmode_wavfl == 2) {
    float d = 0.0f;
    for (int i = 1; i <= wg.nwi; ++i) d = std::max(d, wg.dx_wav(i));
    for (int j = 1; j <= wg.nwj; ++j) d = std::max(d, wg.dy_wav(j));
    run.extrapdist_wavfl = 2.0f * d;
  }
  const float dist = run.extrapdist_wavfl;
  wg.intpcell_wavfl.allocate(2, g.ncellsD);
  wg.intpcoef_wavfl.allocate(4, g.ncellsD);
  const std::string path = path_or(wg.wavflfile, "Intpcoef_wavfl.bin");
  if (read_wavfl(m, path, dist)) return;
  setup_remove(m, path, "");

  DIAG_PRINT_MESSAGE(m, "Calculating wave-to-flow interpolation coefficients", distance_line(dist));
  if (g.ncellsimple > 0)
    INTERP_COEF_CART2TEL(interp_wave_grid(m), g.ncellsD, g.ncellsD, g.xorigin, g.yorigin, g.azimuth, g.x, g.y, dist,
                         wg.intpcell_wavfl, wg.intpcoef_wavfl);
  else if (g.ncellpoly > 0)
    INTERP_COEF_CART2PTS(m, wg.nwi, wg.nwj, wg.xorigin_wav, wg.yorigin_wav, wg.azimuth_wav, wg.xc_wav, wg.yc_wav,
                         wg.dx_wav, wg.dy_wav, g.ncellsD, g.x, g.y, dist, wg.intpcell_wavfl, wg.intpcoef_wavfl);

  DIAG_PRINT_MESSAGE(m, " ", "Saving wave-to-flow interpolation coefficients", " ");
  FramedRecordWriter w(setup_file(m, path), ByteOrder::little);
  write_header(w, m, kVersionWavfl, dist);
  write_words(w, fingerprint(m));
  for (int c = 1; c <= g.ncellsD && w.good(); ++c) {
    const std::int32_t ij[2] = {wg.intpcell_wavfl(1, c), wg.intpcell_wavfl(2, c)};
    const float cw[4] = {wg.intpcoef_wavfl(1, c), wg.intpcoef_wavfl(2, c), wg.intpcoef_wavfl(3, c),
                         wg.intpcoef_wavfl(4, c)};
    w.write_ints(2, ij);
    w.write_floats(4, cw);
  }
  saved_or_warn(m, w, path);
}

}  // namespace zeb
