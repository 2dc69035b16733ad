// Tidal-database boundaries (types 9 and 10): their sections of the boundary
// set-up and their forcing at every step.
//
//   level      eta_j = off + sum_k f_k A_jk cos(T w_k + V_k - g_jk)
//   velocity   u_j, v_j the same sums over the x and y velocity constituents
//              (east and north in the database), turned into the grid's axes
//              by its orientation theta: u' = u cos + v sin, v' = v cos - u sin
//
// T is the time since 1 January 00:00 of the start year [h]; every value is
// blended from the cell's start value by the start-up ramp.  Single precision.
#include <cmath>
#include <string>
#include <utility>

#include "boundaries/bnd_lib.h"
#include "boundaries/tide_tdb.h"
#include "core/model.h"
#include "utilities/diag_lib.h"
#include "utilities/smoothing.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kRad2Deg = 57.295776f;

template <class R>
std::string label(const char* kind, int ib, const R& r) {
  return std::string(kind) + " " + std::to_string(ib) + ", Boundary ID File: " + std::string(rtrim(r.bidfile)) +
         ", Path: " + std::string(rtrim(r.bidpath));
}

template <class R>
void string_and_levels(Model& m, R& r) {
  const auto& geo = m.geo;
  READ_BNDSTR(m, r.bidfile, r.bidpath, r.idtype, r.idnum, r.ncells, r.cells, r.faces);
  r.xbnd.allocate(r.ncells);
  r.ybnd.allocate(r.ncells);
  for (int i = 1; i <= r.ncells; ++i) {
    r.xbnd(i) = geo.xglob(r.cells(i));
    r.ybnd(i) = geo.yglob(r.cells(i));
  }
  r.wse.allocate(r.ncells);
  r.wseadj.allocate(r.ncells);
  r.wse0.allocate(r.ncells);
}

float blend(float r, float x0, float x1) { return (1.0f - r) * x0 + r * x1; }

}  // namespace

void bnd_init_tdb(Model& m) {
  auto& bnd = m.bnd;
  for (int ib = 1; ib <= bnd.nbnd_nth; ++ib) {
    auto& r = bnd.bnd_nth[static_cast<std::size_t>(ib - 1)];
    string_and_levels(m, r);
    TDB_INIT(m, r.tdbname, r.tdbpath, r.tdbproj, r.ncells, r.xbnd, r.ybnd, r.ssmooth_iter, r.ssmooth_width, r.nreq,
             r.reqnames, r.ncon, r.names, r.speed, r.nodalf, r.eqarg, r.amp, r.phase, nullptr, nullptr,
             label("Tidal DB WSE Boundary", ib, r));
  }
  for (int ib = 1; ib <= bnd.nbnd_nthv; ++ib) {
    auto& r = bnd.bnd_nthv[static_cast<std::size_t>(ib - 1)];
    string_and_levels(m, r);
    r.ubnd0.allocate(r.ncells);
    r.ubnd.allocate(r.ncells);
    r.vbnd0.allocate(r.ncells);
    r.vbnd.allocate(r.ncells);
    const std::string name(rtrim(r.tdbname));
    if (name == "LEPROVOST" || name.rfind("LEPROVOST", 0) == 0 || name.rfind("FES", 0) == 0) {
      DIAG_PRINT_ERROR(m, "Invalid Boundary Specified", "  Cannot use the LEPROVOST, FES952 or FES2004 tidal databases",
                       "  These databases do not contain velocities.", "  Either change the boundary condition or select",
                       "  a the tidal database which contains current velocities", "  such as EC2001 or ENPAC2003");
    }
    TdbVelocity v;
    TDB_INIT(m, r.tdbname, r.tdbpath, r.tdbproj, r.ncells, r.xbnd, r.ybnd, r.ssmooth_iter, r.ssmooth_width, r.nreq,
             r.reqnames, r.ncon, r.names, r.speed, r.nodalf, r.eqarg, r.amp, r.phase, &v, &r.velangle,
             label("Tidal DB WSE and Vel Boundary", ib, r));
    r.uamp = std::move(v.uamp);
    r.uphase = std::move(v.uphase);
    r.vamp = std::move(v.vamp);
    r.vphase = std::move(v.vphase);
  }
}

void bnd_eval_tdb(Model& m) {
  auto& bnd = m.bnd;
  const auto& com = m.com;
  const float T = com.timehrs + static_cast<float>(com.starthrsyear);
  const float ramp = com.ramp;

  // 9. Levels.
  for (auto& b : bnd.bnd_nth) {
    for (int j = 1; j <= b.ncells; ++j) {
      float s = b.wseoffset;
      for (int k = 1; k <= b.ncon; ++k)
        s += b.nodalf(k) * b.amp(j, k) * std::cos(T * b.speed(k) + b.eqarg(k) - b.phase(j, k));
      b.wse(j) = blend(ramp, b.wse0(j), s);
    }
  }

  // 10. Levels and velocities.
  for (auto& b : bnd.bnd_nthv) {
    for (int j = 1; j <= b.ncells; ++j) {
      float s = b.wseoffset, u = 0.0f, v = 0.0f;
      for (int k = 1; k <= b.ncon; ++k) {
        const float arg = T * b.speed(k) + b.eqarg(k);
        v += b.nodalf(k) * b.vamp(j, k) * std::cos(arg - b.vphase(j, k));
        u += b.nodalf(k) * b.uamp(j, k) * std::cos(arg - b.uphase(j, k));
        s += b.nodalf(k) * b.amp(j, k) * std::cos(arg - b.phase(j, k));
      }
      b.wse(j) = s;
      b.ubnd(j) = u;
      b.vbnd(j) = v;
    }
    if (b.ncells > 0) ROTATE_VECTOR(b.ncells, b.ncells, b.velangle * kRad2Deg, b.ubnd.data(), b.vbnd.data());
    for (int j = 1; j <= b.ncells; ++j) {
      b.wse(j) = blend(ramp, b.wse0(j), b.wse(j));
      b.ubnd(j) = blend(ramp, b.ubnd0(j), b.ubnd(j));
      b.vbnd(j) = blend(ramp, b.vbnd0(j), b.vbnd(j));
    }
  }
}

}  // namespace zeb
