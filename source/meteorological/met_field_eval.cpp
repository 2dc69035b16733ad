// Wind and pressure fields in time: the two records bracketing the current
// time, already on the cells, read forward as they fall due, blended linearly
// and ramped; then the stress and the pressure gradient (met_fields.h).
#include <cmath>

#include "core/model.h"
#include "core/omp_grain.h"
#include "derivatives/der_lib.h"
#include "interpolation/interp_lib.h"
#include "main/subsystems.h"
#include "meteorological/met_fields.h"
#include "meteorological/met_lib.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"

namespace zeb {

namespace {

// A record is due while the newer one lies before the time (within 1e-5 h).
bool due(float t2, float time) { return t2 < time + 1e-5f; }

float pres_fill(const MET_DEF& met) { return met.pres_default_set ? met.pres_default : met.pres_ambient; }

void scale_grid(Array<float, 2>& a, float f) {
  float* d = a.data();
  const std::size_t n = a.size();
  for (std::size_t k = 0; k < n; ++k) d[k] *= f;
}

// The newer wind record onto the cells, turned into grid axes on the active cells.
void wind_record_to_cells(Model& m) {
  auto& met = m.met;
  const int nd = m.geo.ncellsD;
  INTERP_VEC_CURV2TEL(met.metgrid_nrow, met.metgrid_ncol, nd, nd, met.intpcell_wndfl, met.intpcoef_wndfl,
                      met.wind_undef, met.wind_min, met.wind_max, met.wind_default, met.metgrid_u, met.windx2,
                      met.metgrid_v, met.windy2);
  ROTATE_VECTOR(nd, m.geo.ncells, m.geo.azimuth, met.windx2.data(), met.windy2.data());
}

void pres_record_to_cells(Model& m) {
  auto& met = m.met;
  const int nd = m.geo.ncellsD;
  INTERP_SCAL_CURV2TEL(met.metgrid_nrow, met.metgrid_ncol, nd, nd, met.intpcell_wndfl, met.intpcoef_wndfl,
                       met.pres_undef, met.pres_min, met.pres_max, pres_fill(met), met.metgrid_p, met.pressatm2);
  // The first pressure record also stands before its time: no rise from 0 Pa.
  if (!met.pres_held) {
    met.pressatm1 = met.pressatm2;
    met.pres_held = true;
  }
}

// A field file that ends before its first record would leave the run
// without wind and with an air pressure of 0 Pa.
[[noreturn]] void no_record(Model& m, const MetFieldFile& f) {
  DIAG_PRINT_ERROR(m, "The wind/pressure file holds no complete record",
                   "  File: " + f.name + ", line " + std::to_string(f.line));
}

// One reading pass of the wind file; false when the file ended or failed
// (the pair of records and their times are then as before the pass).
bool wind_pass(Model& m, float f) {
  auto& met = m.met;
  const float t1 = met.wind_time1, t2 = met.wind_time2, p1 = met.pres_time1;
  const int nr = met.metgrid_nrow, nc = met.metgrid_ncol;
  const bool uvp = met.wind_format == 6 || met.wind_format == 7;
  met.wind_time1 = met.wind_time2;
  if (uvp) met.pres_time1 = met.wind_time2;
  if (met.wind_format == 1) met.wind_time2 += 6.0f;
  int status = 0;
  switch (met.wind_format) {
    case 0:
      status = READ_WIND_OWI(m, met.wind_fh, nr, nc, met.wind_time2, met.metgrid_u, met.metgrid_v);
      break;
    case 1:
      status = READ_BLENDED_WINDS(m, met.wind_file, met.wind_time2, nc, nr, met.metgrid_u, met.metgrid_v);
      break;
    case 3:
      status = READ_MET_SPDDIR(m, met.wind_fh, nr, nc, met.wind_time2, met.metgrid_u, met.metgrid_v);
      break;
    default:
      if (!met.wind_fh.is_open()) {
        status = -4;
        break;
      }
      status = READ_MET_UVP(m, met.wind_fh, nr, nc, met.wind_time2, met.metgrid_u, met.metgrid_v, met.metgrid_p,
                            met.wind_time_inc);
      break;
  }
  if (status != 0) {
    if (met.wind_format != 1 && met.wind_fh.records == 0) no_record(m, met.wind_fh);
    met.wind_time1 = t1;
    met.wind_time2 = t2;
    met.pres_time1 = p1;
    return false;
  }
  if (met.wind_format == 1) met.pres_time1 = met.wind_time1;
  scale_grid(met.metgrid_u, f);
  scale_grid(met.metgrid_v, f);
  std::swap(met.windx1, met.windx2);
  std::swap(met.windy1, met.windy2);
  if (uvp && met.pres_field_on) std::swap(met.pressatm1, met.pressatm2);
  if (uvp || met.wind_format == 1) met.pres_time2 = met.wind_time2;
  wind_record_to_cells(m);
  if (uvp && met.pres_field_on) pres_record_to_cells(m);
  return true;
}

bool pres_pass(Model& m) {
  auto& met = m.met;
  const float t1 = met.pres_time1, t2 = met.pres_time2;
  met.pres_time1 = met.pres_time2;
  const int status = READ_PRES_OWI(m, met.pres_fh, met.metgrid_nrow, met.metgrid_ncol, met.pres_time2, met.metgrid_p);
  if (status != 0) {
    if (met.pres_fh.records == 0) no_record(m, met.pres_fh);
    met.pres_time1 = t1;
    met.pres_time2 = t2;
    return false;
  }
  std::swap(met.pressatm1, met.pressatm2);
  pres_record_to_cells(m);
  return true;
}

}  // namespace

void INTERP_MET2HR(float time, float t1, float t2, float ramp, int n, int /*ndim*/, Array<float>& out,
                   const Array<float>& old, const Array<float>& nw, Array<float>* out2, const Array<float>* old2,
                   const Array<float>* nw2) {
  const bool two = out2 && old2 && nw2;
  float a = 0.0f, b = 0.0f;
  if (t1 >= time) {
    a = ramp;
  } else if (time > t2) {
    b = ramp;
  } else {
    float w = (time - t1) / (t2 - t1);
    w = std::fmin(std::fmax(w, 0.0f), 1.0f);
    a = (1.0f - w) * ramp;
    b = w * ramp;
  }
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    out(i) = a * old(i) + b * nw(i);
    if (two) (*out2)(i) = a * (*old2)(i) + b * (*nw2)(i);
  }
}

void WINDPRESFIELD_EVAL(Model& m) {
  auto& met = m.met;
  const auto& geo = m.geo;
  const float time = m.com.timehrs;
  const float ramp = m.com.ramp;
  const int nc = geo.ncells, nd = geo.ncellsD;

  // 1. Input factor of every wind record read now.
  const float f = WIND_HEIGHTCORR(met.anem_height) * met.wind_factor;

  // 2. Wind records due.
  if (met.wind_field_on) {
    if (!met.wind_started) {
      met.wind_started = true;
      if (met.wind_format == 1) {
        // Records at 00, 06, 12 and 18 h of the calendar: start 6 h before
        // the last one at or before the start of the run.
        met.wind_undef = -9999.0f;
        const double mark = std::floor(m.com.startjulhrs / 6.0 + 1e-9) * 6.0;
        met.wind_time2 = static_cast<float>(mark - m.com.startjulhrs - 6.0);
      } else if (met.wind_format == 3 || met.wind_format == 6 || met.wind_format == 7) {
        met.wind_time2 = -met.wind_time_inc;
      }
    }
    while (!met.wind_ended && due(met.wind_time2, time)) {
      if (!wind_pass(m, f)) met.wind_ended = true;
    }
  }
  // 3. Oceanweather pressure records due.
  if (met.wind_format == 0 && met.pres_field_on) {
    while (!met.pres_ended && due(met.pres_time2, time)) {
      if (!pres_pass(m)) met.pres_ended = true;
    }
  }
  if (met.wind_field_on) {
    // 4, 5. Wind at this time.
    INTERP_MET2HR(time, met.wind_time1, met.wind_time2, ramp, nd, nd, met.windx, met.windx1, met.windx2, &met.windy,
                  &met.windy1, &met.windy2);
    SMOOTH_FLOWGRID_VEC(m, met.windx, met.windy, met.wind_smooth_iter);
    // 6. Stress.
    if (met.wind_format == 7) {
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
      for (int i = 1; i <= nc; ++i) {
        met.tauwindx(i) = met.windx(i);
        met.tauwindy(i) = met.windy(i);
      }
    } else if (met.wind_frame == 0 && met.tauwindx.allocated()) {
      const float ra = met.rhoa_rhow;
#pragma omp parallel for schedule(static) if (nc > kParallelMinItems)
      for (int i = 1; i <= nc; ++i) {
        const float w = std::sqrt(met.windx(i) * met.windx(i) + met.windy(i) * met.windy(i));
        const float k = ra * WIND_DRAG_HSU(m, w) * w;
        met.tauwindx(i) = k * met.windx(i);
        met.tauwindy(i) = k * met.windy(i);
      }
    }
  }
  // 7. Pressure and its gradient.
  if (met.pres_field_on && met.pressatm.allocated()) {
    INTERP_MET2HR(time, met.pres_time1, met.pres_time2, ramp, nd, nd, met.pressatm, met.pressatm1, met.pressatm2);
    const float amb = (1.0f - ramp) * met.pres_ambient;
#pragma omp parallel for schedule(static) if (nd > kParallelMinItems)
    for (int i = 1; i <= nd; ++i) met.pressatm(i) += amb;
    DER_GRAD_EVAL(m, m.der.gcoef_all, 0, met.pressatm, met.pressatmdx, met.pressatmdy);
    SMOOTH_FLOWGRID_VEC(m, met.pressatmdx, met.pressatmdy, met.presgrad_smooth_iter);
  }
}

}  // namespace zeb
