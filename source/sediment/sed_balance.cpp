// The global sediment budget (SED_BALANCE), the variable dump of one cell
// (PRINT_SEDVAR) and the progress lines of the outer iterations.
//
// Budget in volumes of solids [m^3], per step, cumulated, and as the net
// state since the start; entry 0 all classes, entry k class k:
//   storage  sum_i iwet A/rhosed (h C/b now - h1 C1/b1 before)  (three-level alike)
//   efflux   sum over boundary faces of flux dt C_dummy / rhosed (out positive)
//   bed      sum_i dzb (1 - porosity) A   (net state: zb - zb0 less dredging)
//   balance  storage + efflux + bed / max(morfac, 1)   (0 when mass closes)
//   error    100 balance / (deposition - erosion + |storage| + |efflux|)  [%]
// The efflux is the face volume flux the concentration equation advects with,
// times the concentration it carries: the inflow value of the dummy cell at
// an inflow face, the cell's own solved value at an outflow face, which
// the dummy cell holds too once the outer iterations have converged (the
// budget runs after the bed update has rescaled the cell to its new depth,
// so the solved value is taken back from h C).
// In explicit runs the budget is that of the explicit step: its cells are
// those whose balances it updates, the suspension of a cell is C V over the
// water volume the step keeps, and the efflux is what the step carried
// through the faces between its cells and the others (ghost cells, the cells
// of water-level strings), as it summed it over the interval.
// The net state is the suspension now less the suspension before the first
// budgeted step, the cumulated efflux, and the bed held now (zb with its
// rounding remainder) less the bed held before the first budgeted step: all
// three over the same steps, so it also holds after a hot start or a ramp
// without morphology, when the suspension at the first budgeted step is not 0.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "sediment/sed_step.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

// Storage of class k in cell i in the form of the concentration equation,
// with the depth h now (two levels in explicit runs: expl).
double storage_change(const Model& m, int i, int k, double h, bool expl) {
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& com = m.com;
  const double now = h * sed.Ctk(i, k) / sed.btk(i, k);
  const double before = static_cast<double>(flow.h1(i)) * sed.Ctk1(i, k) / sed.btk1(i, k);
  if (expl || com.ntsch == 1 || !sed.Ctk2.allocated() || !sed.btk2.allocated() || !flow.h2.allocated())
    return now - before;
  const double before2 = static_cast<double>(flow.h2(i)) * sed.Ctk2(i, k) / sed.btk2(i, k);
  return com.ctsch * now - com.ctsch1 * before + com.ctsch2 * before2;
}

// The bed update rescales the concentration of a cell to its new depth
// (h C kept): the solved concentration, which left the cell through its
// outflow faces, is the present one times h / (h + dzb).
double solved_share(const Model& m, int c) {
  const auto& flow = m.flow;
  const float h = flow.h(c), h0 = flow.h(c) + m.sed.dzb(c);
  if (!(h > 2.0f * flow.hdry && h0 > 2.0f * flow.hdry)) return 1.0;
  return static_cast<double>(h) / h0;
}

void add_bed(SED_BUDGET& b, double v) {
  b.bed += static_cast<float>(v);
  if (v <= 0.0) b.erosion += static_cast<float>(v);
  else b.deposition += static_cast<float>(v);
}

void reset(SED_BUDGET& b) {
  b.storage = b.bed = b.erosion = b.deposition = b.efflux = 0.0f;
}

void finish(SED_BUDGET& b, float efflux, float f) {
  b.balance = b.storage + efflux + b.bed / f;
  b.magnitude = b.deposition - b.erosion + std::fabs(b.storage) + std::fabs(efflux);
  b.error = 100.0f * b.balance / std::max(b.magnitude, 1.0e-25f);
}

std::string row(const std::string& label, const SED_BUDGET& b, float efflux) {
  std::string s = label;
  for (float v : {b.storage, efflux, b.erosion, b.deposition, b.balance, b.error}) s += " " + fmt_pe(v, 9, 2);
  return s;
}

std::string two_digits(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

}  // namespace

void SED_BALANCE(Model& m) {
  auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int nsed = sed.nsed;
  const int nc = geo.ncells;
  if (static_cast<int>(sed.budstep.size()) != nsed + 1) {
    sed.budstep.assign(static_cast<std::size_t>(nsed) + 1, SED_BUDGET{});
    sed.budtotal.assign(static_cast<std::size_t>(nsed) + 1, SED_BUDGET{});
    sed.budstep2.assign(static_cast<std::size_t>(nsed) + 1, SED_BUDGET{});
  }
  auto& bs = sed.budstep;
  auto& bt = sed.budtotal;
  auto& b2 = sed.budstep2;

  const double rrho = 1.0 / sed.rhosed;
  // 1. The step's and the net state's fields start from zero; they are summed
  // in double precision and stored in single.
  std::vector<double> st(nsed + 1, 0.0), st2(nsed + 1, 0.0), ef(nsed + 1, 0.0);
  for (int k = 0; k <= nsed; ++k) {
    reset(bs[k]);
    reset(b2[k]);
  }

  // Explicit runs: the step's cells, its volumes and its efflux.
  const auto& efx = m.exp.tr.sed_efflux;
  const bool expl = static_cast<int>(efx.size()) == nsed + 1;
  auto counted = [&](int i) { return expl ? m.exp.g.activity_exp(i, 3) != 0 : flow.iwet(i) != 0; };
  auto depth = [&](int i) {
    return expl ? static_cast<double>(m.exp.tr.sedrec(i).sed_vol) / geo.areap(i) : static_cast<double>(flow.h(i));
  };

  // 2. Suspension.
  for (int i = 1; i <= nc; ++i) {
    if (!counted(i)) continue;
    const double V = geo.areap(i) * rrho;
    for (int k = 1; k <= nsed; ++k) {
      const double now = V * depth(i) * sed.Ctk(i, k) / sed.btk(i, k);
      const double change = V * storage_change(m, i, k, depth(i), expl);
      st2[k] += now;
      st2[0] += now;
      st[k] += change;
      st[0] += change;
    }
  }

  // 3. Bed since the start of the budget (entry 0 of the net state): the
  // bed held (zb and its rounding remainder) against the bed before the
  // first budgeted step, and the suspension against the suspension then,
  // so that the net state covers the same steps as the cumulated efflux.
  // What dredging moved is no erosion or deposition: it is taken out (the
  // record runs from the start of the run, so the part before the budget
  // began goes into the reference bed).
  const auto& dredged = m.dredge.dredge_dzb;
  auto moved = [&](int i) { return dredged.allocated() ? static_cast<double>(dredged(i)) : 0.0; };
  auto held = [&](int i) {
    return static_cast<double>(geo.zb(i)) + (sed.zbrem.allocated() ? sed.zbrem(i) : 0.0);
  };
  if (sed.budsusp0.empty()) {
    sed.budsusp0.assign(static_cast<std::size_t>(nsed) + 1, 0.0);
    for (int i = 1; i <= nc; ++i) {
      if (!counted(i)) continue;
      const double V = geo.areap(i) * rrho;
      for (int k = 1; k <= nsed; ++k) {
        const double before = V * flow.h1(i) * sed.Ctk1(i, k) / sed.btk1(i, k);
        sed.budsusp0[static_cast<std::size_t>(k)] += before;
        sed.budsusp0[0] += before;
      }
    }
    sed.zbbud0.allocate(nc);
    for (int i = 1; i <= nc; ++i) sed.zbbud0(i) = held(i) - sed.dzb(i) - moved(i);
  }
  for (int i = 1; i <= nc; ++i)
    if (!expl || counted(i)) add_bed(b2[0], (held(i) - sed.zbbud0(i) - moved(i)) * sed.solidfrac * geo.areap(i));

  // 4. Bed in the step.
  const bool byclass = nsed > 1 && sed.dzbk.allocated();
  for (int i = 1; i <= nc; ++i) {
    if (expl && !counted(i)) continue;
    for (int k = 1; k <= nsed; ++k) {
      const float dz = byclass ? sed.dzbk(i, k) : (k == 1 ? sed.dzb(i) : 0.0f);
      if (!byclass && k > 1) continue;
      const double b = static_cast<double>(dz) * sed.solidfrac * geo.areap(i);
      add_bed(bs[k], b);
      add_bed(bs[0], b);
    }
  }

  // 5. Boundary efflux: the face's volume flux over the step.
  const double dt = m.com.dt;
  if (expl)
    for (int k = 0; k <= nsed; ++k) ef[k] = efx[static_cast<std::size_t>(k)] * rrho;
  for (const auto& s : m.bnd.bnd_list) {
    if (expl) break;
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      if (c <= 0) continue;
      const int f = s.faces(j);
      const int g = geo.cell2cell(f, c);
      const double F = static_cast<double>(flow.flux(f, c)) * dt * rrho;
      const int from = F < 0.0 ? g : c;  // the concentration the face carries
      const double r = F < 0.0 ? 1.0 : solved_share(m, c);
      for (int k = 1; k <= nsed; ++k) {
        ef[k] += F * r * sed.Ctk(from, k);
        ef[0] += F * r * sed.Ctk(from, k);
      }
    }
  }
  for (int k = 0; k <= nsed; ++k) {
    bs[k].storage = static_cast<float>(st[k]);
    b2[k].storage = static_cast<float>(st2[k] - sed.budsusp0[static_cast<std::size_t>(k)]);
    bs[k].efflux = static_cast<float>(ef[k]);
  }

  // 6. Cumulated.
  for (int k = 0; k <= nsed; ++k) {
    bt[k].storage += bs[k].storage;
    bt[k].bed += bs[k].bed;
    bt[k].erosion += bs[k].erosion;
    bt[k].deposition += bs[k].deposition;
    bt[k].efflux += bs[k].efflux;
  }

  // 7-8. Balance, magnitude and error.
  const float fac = std::max(sed.morfac, 1.0f);
  for (int k = 0; k <= nsed; ++k) {
    finish(bs[k], bs[k].efflux, fac);
    finish(bt[k], bt[k].efflux, fac);
    finish(b2[k], bt[k].efflux, fac);
  }

  // 9. The table, on the screen and in the log.
  ReportBlock out(m);
  out.line(" Sediment Balance Volumes, m^3 (Including Morphologic Acceleration Factor)");
  out.line("                 Storage, Net Efflux, Erosion, Deposition, Balance, % Error ");
  out.line(row(" Current       ", bs[0], bs[0].efflux));
  if (nsed > 1)
    for (int k = 1; k <= nsed; ++k) out.line(row(" Current_" + two_digits(k) + "    ", bs[k], bs[k].efflux));
  out.line(row(" Cumulative    ", bt[0], bt[0].efflux));
  if (nsed > 1)
    for (int k = 1; k <= nsed; ++k) out.line(row(" Cummulative_" + two_digits(k), bt[k], bt[k].efflux));
  out.line(row(" Net           ", b2[0], bt[0].efflux));
}

void PRINT_SEDVAR(Model& m, int i, int ks) {
  const auto& sed = m.sed;
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& wave = m.wave;
  auto value = [](const char* label, float v) { return std::string(" ") + label + list_directed(v); };
  auto cell = [](const Array<float>& a, int i) { return a.allocated() ? a(i) : 0.0f; };
  ReportBlock out(m);
  out.line("");
  const int id = geo.mapact2full.allocated() ? geo.mapact2full(i) : i;
  out.line(" id =" + list_directed(id) + " ks =" + list_directed(ks));
  if (geo.igridtype == 0 && geo.icell.allocated())
    out.line("  Column =" + list_directed(geo.icell(i)) + "  Row =" + list_directed(geo.jcell(i)));
  out.line(value("Ctk1(i,ks) =", sed.Ctk1(i, ks)));
  out.line(value("Ctk(i,ks) =", sed.Ctk(i, ks)));
  out.line(value("Ctkstar(i,ks) =", sed.Ctkstar(i, ks)));
  out.line(value("CtstarP(i,ks) =", sed.CtstarP(i, ks)));
  out.line(value("pbk(i,ks,1) =", sed.pbk(i, ks, 1)));
  out.line(value("Sb(i,ks) =", sed.Sb.allocated() ? sed.Sb(i, ks) : 0.0f));
  out.line(value("alphat(i) =", cell(sed.alphat, i)));
  out.line(value("su(i) =", cell(flow.su, i)));
  out.line(value("sp(i) =", cell(flow.sp, i)));
  out.line(value("h(i) =", cell(flow.h, i)));
  out.line(value("eta(i) =", cell(flow.eta, i)));
  out.line(value("zb(i) =", cell(geo.zb, i)));
  out.line(value("dzb(i) =", cell(sed.dzb, i)));
  out.line(value("uv(i) =", cell(flow.uv, i)));
  out.line(value("u(i) =", cell(flow.u, i)));
  out.line(value("v(i) =", cell(flow.v, i)));
  if (m.run.runmode >= 3) {
    out.line(value("Whgt(i) =", cell(wave.Whgt, i)));
    out.line(value("Worb(i) ", cell(wave.Worb, i)));
    out.line(value("Worbrep(i) =", cell(wave.Worbrep, i)));
    out.line(value("Wang(i) =", cell(wave.Wang, i)));
    out.line(value("Wper(i) =", cell(wave.Wper, i)));
    out.line(value("Wlen(i) =", cell(wave.Wlen, i)));
  }
}

std::string sed_iter_banner(bool two) {
  return two ? " Sediment: iter     Ctk_res       pbk_err" : " Sediment: iter      Ctk_res";
}

std::string sed_iter_line(int iter, float rsctk, bool two, float rspbk) {
  std::string s = "     " + fmt_i(iter, 9) + " " + fmt_pe(rsctk, 13, 4) + " ";
  if (two) s += fmt_pe(rspbk, 13, 4) + " ";
  return s;
}

}  // namespace zeb
