// The cohesive formulation of the Cartesian explicit step, a variant of the
// A-D concentration update (it runs only behind cohes_on, which no card sets):
//   current stress  tau_c = rho_w/8 fc U^2,  fc = 0.24/log10(12 h/0.0001)^2
//   wave stress     Uw = pi H/(T sinh(min(kh, 50))), Aw = T Uw/2pi,
//                   fw = 0.0521 (Aw Uw/nu + 100)^-0.187, tau_w = rho_w/2 fw Uw^2,
//                   tau = sqrt(tau_c^2 + tau_w^2)
//   deposition      tau <= tau_cd: D = ws C, ws = Wmax max(0, 1 - |C - Cpeak|/Cmax)
//   erosion         tau > tau_cd:  E = M max(tau - tau_ce, 0)
//   diffusivity     F (5.93 h sqrt(fc/8) U (1 - (H/h)^3) + 0.5 h sqrt(fw/2) Uw (H/h)^3)
//                   (Elder's 5.93 h u* for the current)
#include <algorithm>
#include <cmath>
#include <string>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/omp_grain.h"
#include "core/text_file.h"
#include "explicit/exp_sed.h"
#include "explicit/exp_sed_conc.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Critical stresses of erosion and deposition at water depth h: the card
// values, or the first band of the depth table reaching h (the last beyond).
void critical_stresses(const EXP_TRANSPORT_DEF& tr, float h, float& tce, float& tcd) {
  tce = tr.cohes_tce;
  tcd = tr.cohes_tcd;
  if (!tr.cohes_tcrit_var || tr.ncohes_var < 1) return;
  int k = 1;
  while (k < tr.ncohes_var && tr.cohes_var_depth(k) < h) ++k;
  tce = tr.cohes_var_tce(k);
  tcd = tr.cohes_var_tcd(k);
}

}  // namespace

void ST_COHESIVE(Model& m) {
  const auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const auto& geo = m.geo;
  const auto& wave = m.wave;
  const float rhow = m.flow.rhow, nu = m.flow.viscos;
  const float pi = 3.14159265f, twopi = pi + pi;
  const bool waves = g.sed_waves_exp;
  const int n = geo.ncells;
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= n; ++i) {
    auto& r = tr.cohesrec(i);
    const int nn = geo.cell2cell(1, i), ne = geo.cell2cell(2, i);
    const float h = g.etan_exp(i) - geo.zb(i);
    const float u = 0.5f * (g.qxn_exp(i) + g.qxn_exp(ne)) / h;
    const float v = 0.5f * (g.qyn_exp(i) + g.qyn_exp(nn)) / h;
    const float U2 = u * u + v * v, U = std::sqrt(U2);
    const float lg = std::log10(12.0f * h / 0.0001f);
    const float fc = 0.24f / (lg * lg);
    const float tauc = rhow / 8.0f * fc * U2;
    float tau = tauc, fw = 0.0f, Uw = 0.0f, Hh3 = 0.0f;
    if (waves) {
      const float T = wave.Wper(i), H = wave.Whgt(i);
      const float kh = twopi * h / wave.Wlen(i);
      Uw = pi * H / (T * std::sinh(std::min(kh, 50.0f)));
      const float Aw = T * Uw / twopi;
      fw = 0.0521f / std::pow(Aw * Uw / nu + 100.0f, 0.187f);
      const float tauw = rhow / 2.0f * fw * Uw * Uw;
      tau = std::sqrt(tauc * tauc + tauw * tauw);
      const float Hh = H / h;
      Hh3 = Hh * Hh * Hh;
    }
    critical_stresses(tr, h, r.cohes_tce, r.cohes_tcd);
    r.cohes_tau = tau;
    if (tau <= r.cohes_tcd) {
      r.sed_ero = 0.0f;
      const float ws = tr.cohes_wsmax * std::max(0.0f, 1.0f - std::fabs(r.sed_conc - tr.cohes_cpeak) / tr.cohes_cmax);
      r.sed_dep = ws * r.sed_conc;
    } else {
      r.sed_dep = 0.0f;
      r.sed_ero = tau > r.cohes_tce ? tr.cohes_e * (tau - r.cohes_tce) : 0.0f;
    }
    const float current = 5.93f * h * std::sqrt(fc / 8.0f) * U;
    r.sed_diff = waves ? tr.cohes_diffac * (current * (1.0f - Hh3) + 0.5f * h * std::sqrt(fw / 2.0f) * Uw * Hh3)
                       : tr.cohes_diffac * current;
  }
}

void ST_HARDBOTTOM_COHES(Model& m) {
  if (!m.exp.g.hardbottom_exp) return;
  auto& tr = m.exp.tr;
  const auto& sed = m.sed;
  for (int k = 1; k <= sed.nhardbottom; ++k) {
    const int i = sed.idhardbottom(k);
    if (sed.hardbottomdepth(k) < -m.geo.zb(i) - tr.dzb_exp(i) * sed.morfac * m.exp.g.poros_factor_exp)
      tr.cohesrec(i).sed_ero = 0.0f;
  }
}

namespace {

// The next record of the cohesive boundary file into slot 2: a time [h] and
// one concentration [g/m^3] per flux string.  False at the end of the file.
bool read_next_record(Model& m) {
  auto& tr = m.exp.tr;
  if (!tr.cohes_flow_stream) return false;
  auto& in = *tr.cohes_flow_stream;
  ListReader::LineSource more = [&](std::string& line) {
    if (read_bounded_line(in, line) != LineRead::ok) return false;
    ++tr.cohes_flow_line;
    return true;
  };
  ListReader r("", more);
  const int nq = m.bnd.nbnd_q;
  r.limit_items(nq + 1L);
  float t = 0.0f;
  ReadStatus st = r.read(t);
  if (st == ReadStatus::end) return false;
  for (int j = 0; j <= nq; ++j) {
    if (j > 0) st = r.read(tr.cohes_bc_conc(2, j));
    if (!ListReader::succeeded(st))
      DIAG_PRINT_ERROR(m, "Cohesive flux-boundary file (card COHES_FLOW_BC_INPUT): " + tr.cohes_flow_file,
                       "  Line " + std::to_string(tr.cohes_flow_line) + ": a time and " + std::to_string(nq) +
                           " concentrations expected");
  }
  tr.cohes_bc_time(2) = t;
  for (int j = 1; j <= nq; ++j) tr.cohes_bc_conc(2, j) /= m.sed.rhosed * 1000.0f;
  return true;
}

}  // namespace

void UPDATE_COHES_FLOW_BC(Model& m) {
  auto& tr = m.exp.tr;
  const int nq = std::min(m.bnd.nbnd_q, static_cast<int>(m.exp.bc.qstr_exp.size()));
  const float t = m.com.timehrs;
  while (t >= tr.cohes_bc_time(2)) {
    const float t2 = tr.cohes_bc_time(2);
    for (int j = 1; j <= nq; ++j) tr.cohes_bc_conc(1, j) = tr.cohes_bc_conc(2, j);
    tr.cohes_bc_time(1) = t2;
    if (!read_next_record(m) || tr.cohes_bc_time(2) <= t2) {
      tr.cohes_bc_time(2) = t2;  // past the last record: its values hold
      break;
    }
  }
  const float span = tr.cohes_bc_time(2) - tr.cohes_bc_time(1);
  const float w = span > 0.0f ? std::clamp((t - tr.cohes_bc_time(1)) / span, 0.0f, 1.0f) : 1.0f;
  auto* r = tr.cohesrec.data() - 1;
  for (int k = 0; k < nq; ++k) {
    const auto& b = m.bnd.bnd_q[static_cast<std::size_t>(k)];
    const float c = tr.cohes_bc_conc(1, k + 1) + w * (tr.cohes_bc_conc(2, k + 1) - tr.cohes_bc_conc(1, k + 1));
    for (int j = 1; j <= b.ncells; ++j) r[static_cast<int>(tr.cohes_bc_cells(k + 1, j))].sed_conc = c;
    exp_conc_string_fluxes(m, r, k);
  }
}

void UPDATE_COHES_CONC(Model& m) {
  auto& g = m.exp.g;
  auto& tr = m.exp.tr;
  const int n = m.geo.ncells, nd = m.geo.ncellsD;
  const float dt = g.sedtimer_exp;
  auto* r = tr.cohesrec.data() - 1;
  exp_conc_exchange(m, r, dt);
  if (tr.cohes_flowbc) {
    exp_conc_ghost_means(m, r, dt);
    UPDATE_COHES_FLOW_BC(m);
  }
  exp_conc_face_fluxes(m, r);
  exp_conc_limit(m, r, dt);
  exp_conc_balance(m, r, dt);
#pragma omp parallel for schedule(static) if (n > kParallelMinItems)
  for (int i = 1; i <= nd; ++i) {
    r[i].sed_qx_sum = r[i].sed_qy_sum = 0.0;
    if (i > n) continue;
    r[i].sed_conc = g.activity_exp(i, 3) != 0 ? r[i].sed_conc_new : tr.cohes_wsebc;
  }
}

}  // namespace zeb
