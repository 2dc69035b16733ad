// The wave model's KOVA result file: the results of every spectrum as one
// time step of the datasets of group "Dataset", in the cell order of the
// input grid (first index fastest) and with vectors in world axes.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/console.h"
#include "core/model.h"
#include "kova/kova.h"
#include "output/out_kova_stop.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"
#include "waves/wave_orient.h"
#include "waves/wave_out_parts.h"
#include "waves/wave_utils.h"

namespace zeb {

namespace {

constexpr const char* kGroup = "Dataset";

struct KovaOut {
  const char* name;
  const std::vector<float>* values;
  bool vector;
  int loc2;  // data location of the second component
};

void close_and_stop(Model& m, hid_t gid, hid_t fid, const std::string& what, const std::string& file, int err) {
  int e = 0;
  if (gid >= 0) KV_CLOSE_GROUP(gid, e);
  KV_CLOSE_FILE(fid, e);
  DIAG_PRINT_ERROR(m, what, "  File: " + file, "  KOVA status " + std::to_string(err));
}

}  // namespace

void wave_result_file_open(Model& m, const std::string& file, hid_t& fid, hid_t& gid) {
  int err = 0;
  KV_OPEN_FILE(file, false, fid, err);
  if (err < 0) {
    KV_CREATE_FILE(file, false, fid, err);
    console_blank();
    if (err < 0) DIAG_PRINT_ERROR(m, "ERROR CREATING KOVA FILE " + file, "  KOVA status " + std::to_string(err));
    console_line(" BINARY FILE CREATED: " + file);
  }
  KV_OPEN_GROUP(fid, kGroup, gid, err);
  if (err < 0) {
    KV_CREATE_GENERIC_GROUP(fid, kGroup, gid, err);
    if (err < 0) close_and_stop(m, -1, fid, std::string("COULD NOT CREATE DATASET - ") + kGroup, file, err);
  }
}

void KOVAOUT_INLINE(Model& m, const WaveOutFields& f) {
  auto& w = m.waveglobal;
  const auto& run = m.run;
  const bool coupled = run.runmode == 3;
  const WaveOrient o = wave_orient(w);
  const int nx = o.NI, ny = o.NJ;
  const int n = nx * ny;

  // 1. The grid angle.
  const float a = w.x0w[2] * w.deg2rad;
  w.cosaw = std::cos(a);
  w.sinaw = std::sin(a);
  // The forcing is turned by the grid angle and the quarter turns of the case.
  static constexpr float cq[4] = {1.0f, 0.0f, -1.0f, 0.0f}, sq[4] = {0.0f, 1.0f, 0.0f, -1.0f};
  const int q = w.imod & 3;
  const float c = w.cosaw * cq[q] - w.sinaw * sq[q], s = w.sinaw * cq[q] + w.cosaw * sq[q];

  // 2. The fields, output cell (ix, iy) at position ix + nx (iy - 1).
  std::vector<float> wave(2 * static_cast<std::size_t>(n)), rad, height(n), period(n), direction(n), brk, depth(n),
      level(n), current(2 * static_cast<std::size_t>(n));
  if (w.irs > 0) rad.resize(2 * static_cast<std::size_t>(n));
  if (w.ibk > 0) brk.resize(n);
  const WPlane& dir = f.dirout ? *f.dirout : w.dirw;
  for (int iy = 1, k = 0; iy <= ny; ++iy) {
    for (int ix = 1; ix <= nx; ++ix, ++k) {
      depth[k] = w.depw(ix, iy);
      level[k] = w.etaw(ix, iy);
      const float u = w.ucw(ix, iy), v = w.vcw(ix, iy);
      current[2 * k] = w.cosaw * u - w.sinaw * v;
      current[2 * k + 1] = w.sinaw * u + w.cosaw * v;

      const WaveCell l = o.local(ix, iy);
      const float h = w.hsw(l.i, l.j);
      height[k] = h;
      period[k] = w.tpw(l.i, l.j);
      float d = dir(l.i, l.j) + w.x0w[2];
      if (d < 0.0f) d += 360.0f;
      if (d > 360.0f) d -= 360.0f;
      direction[k] = d;
      wave[2 * k] = h * std::cos(d * w.deg2rad);
      wave[2 * k + 1] = h * std::sin(d * w.deg2rad);
      if (w.irs > 0) {
        const float fx = w.sxw(l.i, l.j), fy = w.syw(l.i, l.j);
        rad[2 * k] = c * fx - s * fy;
        rad[2 * k + 1] = s * fx + c * fy;
      }
      if (w.ibk == 1) brk[k] = static_cast<float>(w.ibrw(l.i, l.j));
      else if (w.ibk == 2) brk[k] = w.dissw(l.i, l.j);
    }
  }

  // 3. The time of the step [h]: the steering cycle, or the spectrum's date.
  const double time = coupled ? static_cast<double>(static_cast<float>(run.nsteer - 1) * run.dtsteer / 3600.0f)
                              : static_cast<double>(w.kdate);

  // 4. The file: a run starts it afresh.
  const std::string file(rtrim(w.kovafile));
  int err = 0;
  KV_INITIALIZE(err);
  if (w.outkeep.kova_steps == 0) {
    // Something other than a file under the name (a directory) cannot be
    // replaced; a file of an earlier run goes when the set-up is complete.
    std::error_code ec;
    if (EXISTFILE(file) && !std::filesystem::is_regular_file(file, ec))
      DIAG_PRINT_ERROR(m, "ERROR: Could not access: " + file,
                       "  The result file of an earlier run is there and cannot be deleted.");
    setup_remove(m, file, "ERROR: Could not access: ");
  }
  hid_t fid = -1, gid = -1;
  wave_result_file_open(m, setup_file(m, file, true), fid, gid);

  // 5. The datasets, in this order.
  std::vector<KovaOut> outs = {{"Wave", &wave, true, 0}};
  if (w.irs > 0) outs.push_back({"RadStress", &rad, true, 0});
  outs.push_back({"Height", &height, false, 0});
  outs.push_back({"Period", &period, false, 0});
  outs.push_back({"Direction", &direction, false, 0});
  if (w.ibk > 0) outs.push_back({"Breaking_Dissipation", &brk, false, 0});
  if (coupled && run.wavezbmethod > 0) outs.push_back({"Depth", &depth, false, 0});
  if (coupled) {
    outs.push_back({"Water_Level", &level, false, 0});
    outs.push_back({"Currents", &current, true, 4});
  }
  for (const auto& out : outs) {
    hid_t did = -1;
    KV_OPEN_GROUP(gid, out.name, did, err);
    if (err < 0) {
      if (out.vector) KV_CREATE_VECTOR_DATASET(gid, out.name, "none", "Hours", 0, did, err);
      else KV_CREATE_SCALAR_DATASET(gid, out.name, "none", "Hours", 0, did, err);
      if (err <= 0) close_and_stop(m, gid, fid, std::string("COULD NOT CREATE DATASET - ") + out.name, file, err);
      console_line(std::string(" CREATED DATASET - ") + out.name);
      if (out.vector) KV_VECTOR_2D_DATA_LOCS(did, 0, out.loc2, err);
      else KV_SCALAR_DATA_LOCATION(did, 0, err);
    }
    if (coupled) KV_DATASET_REFTIME(did, m.com.reftime, err);
    errno = 0;
    if (out.vector) KV_WRITE_VECTOR_TIMESTEP(did, time, n, 2, out.values->data(), err);
    else KV_WRITE_SCALAR_TIMESTEP(did, time, n, out.values->data(), err);
    if (err < 0) {  // a step that cannot be written (a full disk) stops the run
      const int e = errno;
      KV_CLOSE_GROUP(did, err);
      kova_write_stop(m, file, out.name, e, gid, fid);
    }
    KV_CLOSE_GROUP(did, err);
  }
  KV_CLOSE_GROUP(gid, err);
  kova_close_or_stop(m, fid, file);
  w.outkeep.kova_steps += 1;
}

}  // namespace zeb
