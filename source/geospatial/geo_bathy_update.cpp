// Time-varying bathymetry (geo_bathy.h).
#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "core/model.h"
#include "geospatial/geo_bathy.h"
#include "input/in_kova_lib.h"
#include "interpolation/interp_lib.h"
#include "input/kova_input.h"
#include "main/subsystems.h"
#include "utilities/diag_lib.h"
#include "core/omp_grain.h"

namespace zeb {

namespace {

// Reader statuses (in_kova_lib.h).
constexpr int kReadOk = 0;
constexpr int kNoSuchStep = 3;

[[noreturn]] void bathy_read_failed(Model& m, int step) {
  const KovaInput in(m.geo.bathyfile, m.geo.bathypath);
  DIAG_PRINT_ERROR(m, "Could not read bathymetry update dataset", in.file_line(), in.path_line(),
                   KovaInput::step_line(step));
}

// Step `step` of the update dataset into dep (active cells) and its stamp
// [s].  Returns 0, or 3 when the step does not exist (values and stamp
// unchanged); any other failure stops the run.
int bathy_read(Model& m, int step, float& stamp, Array<float>& dep) {
  auto& geo = m.geo;
  int status = -1;
  READSCALSTEPH5(m, geo.bathyfile, geo.bathypath, step, stamp, dep, status);
  if (status != kReadOk && status != kNoSuchStep) bathy_read_failed(m, step);
  return status;
}

// Moves the two records so that they bracket t [h] (or both hold the last step).
void bathy_bracket(Model& m, float t) {
  auto& geo = m.geo;
  float stamp = 0.0f;

  // Backward, while the earlier record lies after t.  Step 1 has no step
  // before it: the search ends there with both records on step 1.
  while (geo.bathyt1 > t) {
    geo.bathyt2 = geo.bathyt1;
    geo.bathystep -= 1;
    geo.bathydep2 = geo.bathydep1;
    if (geo.bathystep - 1 < 1) break;
    if (bathy_read(m, geo.bathystep - 1, stamp, geo.bathydep1) != kReadOk) break;
    geo.bathyt1 = stamp / 3600.0f - geo.bathyt0;
  }

  // Forward, while the later record lies at or before t.
  if (t >= geo.bathyt2) {
    do {
      if (!(geo.bathytend > geo.bathyt2)) break;
      geo.bathystep += 1;
      geo.bathyt1 = geo.bathyt2;
      geo.bathydep1 = geo.bathydep2;
      if (bathy_read(m, geo.bathystep, stamp, geo.bathydep2) == kNoSuchStep) {
        geo.bathytend = geo.bathyt2;  // the end of the dataset: hold the last step
        break;
      }
      geo.bathyt2 = stamp / 3600.0f - geo.bathyt0;
    } while (geo.bathyt2 <= t);
  }
}

// The blend at t [h] into target (active cells, then the dummy cells behind
// the boundary-list faces), f = 1 a depth, -1 a bed elevation.
void bathy_blend(Model& m, float t, Array<float>& target, float f) {
  auto& geo = m.geo;
  const float ramp = m.com.ramp;
  float w;
  if (geo.bathyt2 == geo.bathyt1) w = t >= geo.bathyt1 ? 1.0f : 0.0f;
  else w = std::clamp((t - geo.bathyt1) / (geo.bathyt2 - geo.bathyt1), 0.0f, 1.0f);
  const float c0 = -(f * (1.0f - ramp));
  const float c1 = f * ramp * (1.0f - w);
  const float c2 = f * ramp * w;
  const int ncells = geo.ncells;
  const auto& zb0 = geo.zb0;
  const auto& dep1 = geo.bathydep1;
  const auto& dep2 = geo.bathydep2;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) target(i) = c0 * zb0(i) + c1 * dep1(i) + c2 * dep2(i);

  for (const auto& s : m.bnd.bnd_list)
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      target(geo.cell2cell(s.faces(j), c)) = target(c);
    }
}

}  // namespace

void GEO_INIT_BATHYDATA(Model& m) {
  auto& geo = m.geo;
  const int nD = geo.ncellsD;

  if (!geo.zb0.allocated()) geo.zb0.allocate(nD);
  geo.zb0 = geo.zb;

  geo.bathydep1.allocate(nD);
  for (int i = 1; i <= nD; ++i) geo.bathydep1(i) = -geo.zb(i);

  // Step 1 must be readable: its stamp places every later step in run time.
  geo.bathystep = 1;
  float s1 = 0.0f;
  if (bathy_read(m, 1, s1, geo.bathydep1) != kReadOk) bathy_read_failed(m, 1);
  geo.bathyt0 = s1 / 3600.0f;
  geo.bathytend = FLT_MAX;
  geo.bathyt1 = geo.bathyt2 = 0.0f;
  geo.bathydep2 = geo.bathydep1;

  const float t = m.com.timehrs;
  bathy_bracket(m, t);
  bathy_blend(m, t, geo.zb, -1.0f);
}

void GEO_BATHY_UPDATE(Model& m, Array<float>& out, int sign) {
  const float t = m.com.timehrs;
  bathy_bracket(m, t);
  bathy_blend(m, t, out, static_cast<float>(sign));
}

void geo_bed_slopes_and_faces(Model& m) {
  auto& geo = m.geo;
  if (!geo.zbk.allocated()) geo.zbk.allocate(geo.nmaxfaces, geo.ncellsD);
  DER_GRAD_EVAL(m, m.der.gcoef_all, 0, geo.zb, geo.dzbx, geo.dzby);
  INTERP_SCAL_CELL2FACE(m, geo.zb, 0, geo.zbk, &geo.dzbx, &geo.dzby);
}

void GEO_FLOWDEPTH_UPDATE(Model& m) {
  auto& geo = m.geo;
  auto& flow = m.flow;
  geo_bed_slopes_and_faces(m);

  const int ncells = geo.ncells;
  const float hdry = flow.hdry, gravinv = flow.gravinv;
#pragma omp parallel for schedule(static) if (ncells > kParallelMinItems)
  for (int i = 1; i <= ncells; ++i) {
    const float hn = std::max(hdry, flow.p(i) * gravinv - geo.zb(i));
    flow.u(i) = flow.u(i) * flow.h(i) / hn;
    flow.v(i) = flow.h(i) * flow.v(i) / hn;
    flow.h(i) = hn;
  }

  for (const auto& s : m.bnd.bnd_list)
    for (int j = 1; j <= s.ncells; ++j) {
      const int d = geo.cell2cell(s.faces(j), s.cells(j));
      flow.h(d) = std::max(flow.hmin, flow.p(d) * gravinv - geo.zb(d));
    }
}

}  // namespace zeb
