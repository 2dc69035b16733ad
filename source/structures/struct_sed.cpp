// Structures in the bed change and in the transport of sediment and salt:
// STRUCT_HARDZB (sediment set-up), STRUCT_DZB and STRUCT_CTK (sediment step)
// and STRUCT_SAL (the last of the salinity boundary terms).
//
// Bed: tide-gate and weir cells keep their bed (dzb = 0, every method and
// state), and so exchange nothing with it in the concentration equation
// (STRUCT_CTK takes the exchange out of a wet cell's row, which would
// otherwise make or lose the sediment that the bed does not take); a gate
// cell's hard bottom is at least the gate bottom; in a
// rubble-mound cell of porosity n the bed change of the solid grains dzb
// spreads over the voids as well: dzb / n [m].
//
// Transport: a discharge D [m^3/s] moves water from a sending to a receiving
// side: a culvert's |Q| between its bay and sea cells, and L |q| across each
// bay or sea face (length L [m]) of an open method-1 gate cell or a method-1
// weir cell (q [m^2/s] bay to sea), between the side neighbours of the dry
// structure cell.  The transport equations are assembled in the old-depth
// form: continuity, which holds D as a sink of the sending cell and a
// source of the receiving cell in the pressure correction, makes that
// form's diagonal A h/dt + sum_f max(0, F_f) + D_send - D_recv.  So the
// scalar c leaving with the water is already removed from the sending cell
// (D c), and the receiving cell needs
//   source D C r, sink D        (C, r the sending side's value and share)
// to gain the D C r the sending side gives.  Salt (r = 1) needs no
// sending-side term; sediment, of which only the suspended share r crosses
// and the bed-load share stays behind, gets back D (1 - r) in the sending
// cell's implicit part (sp += D (1 - r)).  The neighbours of a method-1
// structure cell lose their coupling to it.  Rubble mounds get no transport
// terms: their cells are ordinary wet cells of the assembly.
//
// The side values of a gate or weir cell are the plain means over its bay
// (sea) neighbours, and a side's suspended share is the concentration-
// weighted mean sum C r / (sum C + 1e-15).
#include <algorithm>
#include <cmath>

#include "core/model.h"
#include "main/subsystems.h"
#include "sediment/sed_init.h"
#include "sediment/sed_step.h"

namespace zeb {

namespace {

// Side values of a structure cell: mean value and weighted suspended share
// over the neighbours across the bay faces and across the sea faces.
struct SideValues {
  float bay = 0.0f, sea = 0.0f;    // mean value
  float rbay = 1.0f, rsea = 1.0f;  // suspended share
};

// c(nb) and r(nb) read through the callables value and share.
template <class Value, class Share>
SideValues side_values(const Model& m, int f, int facebay, int facesea, Value value, Share share) {
  const auto& geo = m.geo;
  double cb = 0.0, cs = 0.0, crb = 0.0, crs = 0.0;
  int nb_bay = 0, nb_sea = 0;
  for (int k = 1; k <= geo.ncface(f); ++k) {
    const int dir = geo.idirface(k, f);
    const int nb = geo.cell2cell(k, f);
    if (dir == facebay) {
      cb += value(nb);
      crb += static_cast<double>(value(nb)) * share(nb);
      ++nb_bay;
    } else if (dir == facesea) {
      cs += value(nb);
      crs += static_cast<double>(value(nb)) * share(nb);
      ++nb_sea;
    }
  }
  SideValues v;
  if (nb_bay > 0) {
    v.bay = static_cast<float>(cb / nb_bay);
    v.rbay = static_cast<float>(crb / (cb + 1.0e-15));
  }
  if (nb_sea > 0) {
    v.sea = static_cast<float>(cs / nb_sea);
    v.rsea = static_cast<float>(crs / (cs + 1.0e-15));
  }
  return v;
}

// The terms of one method-1 structure cell f with unit discharge q on the
// rows of its side neighbours.  sending_back: whether the sending side gets
// D (1 - r) back (sediment) or nothing (salt).
template <class Value, class Share>
void structure_cell_terms(Model& m, int f, float q, int facebay, int facesea, Array<float>& src, Value value,
                          Share share, bool sending_back) {
  const auto& geo = m.geo;
  auto& flow = m.flow;
  const SideValues sv = side_values(m, f, facebay, facesea, value, share);
  for (int k = 1; k <= geo.ncface(f); ++k) {
    const int dir = geo.idirface(k, f);
    if (dir != facebay && dir != facesea) continue;
    const int nb = geo.cell2cell(k, f);
    const int kk = geo.kkface(k, f);
    const float L = geo.ds(k, f);
    // Water enters this side when it flows towards it.
    const float in = dir == facebay ? std::max(-q, 0.0f) : std::max(q, 0.0f);
    const float out = dir == facebay ? std::max(q, 0.0f) : std::max(-q, 0.0f);
    const float cfrom = dir == facebay ? sv.sea : sv.bay;
    const float rfrom = dir == facebay ? sv.rsea : sv.rbay;
    const float rown = dir == facebay ? sv.rbay : sv.rsea;
    src(nb) += L * in * cfrom * rfrom;
    flow.sp(nb) -= L * in;
    if (sending_back) flow.sp(nb) += L * out * (1.0f - rown);
    flow.acoef(kk, nb) = 0.0f;
  }
}

// Gates, weirs and culverts on one scalar's system: value(i) and share(i)
// give the scalar and its crossing share in cell i.
template <class Value, class Share>
void structure_transport(Model& m, Array<float>& src, Value value, Share share, bool sending_back) {
  const auto& s = m.structs;
  auto& flow = m.flow;
  const auto& tg = s.tg;
  for (int g = 1; g <= s.ntg; ++g) {
    if (tg.tgmeth(g) != 1) continue;
    for (int j = tg.tgstart(g - 1) + 1; j <= tg.tgstart(g); ++j)
      if (tg.tgopen(j) == 1)
        structure_cell_terms(m, tg.tgcell(j), tg.tgq(j), tg.tgfacebay(g), tg.tgfacesea(g), src, value, share,
                             sending_back);
  }
  const auto& wr = s.wr;
  for (int w = 1; w <= s.nwr; ++w) {
    if (wr.wrmeth(w) != 1) continue;
    for (int j = wr.wrstart(w - 1) + 1; j <= wr.wrstart(w); ++j)
      structure_cell_terms(m, wr.wrcell(j), wr.wrq(j), wr.wrfacebay(w), wr.wrfacesea(w), src, value, share,
                           sending_back);
  }
  const auto& cv = s.cv;
  for (int c = 1; c <= s.ncv; ++c) {
    const float Q = cv.cv_q(c);
    const float D = std::fabs(Q);
    const int from = Q > 0.0f ? cv.cv_cell(c, 1) : cv.cv_cell(c, 2);
    const int to = Q > 0.0f ? cv.cv_cell(c, 2) : cv.cv_cell(c, 1);
    const float r = share(from);
    src(to) += D * value(from) * r;
    flow.sp(to) -= D;
    if (sending_back) flow.sp(from) += D * (1.0f - r);
  }
}

}  // namespace

void STRUCT_HARDZB(Model& m) {
  const auto& s = m.structs;
  const auto& tg = s.tg;
  auto& hardzb = m.sed.hardzb;
  for (int g = 1; g <= s.ntg; ++g)
    for (int j = tg.tgstart(g - 1) + 1; j <= tg.tgstart(g); ++j) {
      const int c = tg.tgcell(j);
      hardzb(c) = std::max(hardzb(c), tg.tgzbot(g));
    }
}

void STRUCT_DZB(Model& m) {
  const auto& s = m.structs;
  auto& sed = m.sed;
  const int nsed = sed.nsed;
  auto hold = [&](int c) {
    sed.dzb(c) = 0.0f;
    if (nsed > 1)
      for (int k = 1; k <= nsed; ++k) sed.dzbk(c, k) = 0.0f;
  };
  for (int g = 1; g <= s.ntg; ++g)
    for (int j = s.tg.tgstart(g - 1) + 1; j <= s.tg.tgstart(g); ++j) hold(s.tg.tgcell(j));
  for (int w = 1; w <= s.nwr; ++w)
    for (int j = s.wr.wrstart(w - 1) + 1; j <= s.wr.wrstart(w); ++j) hold(s.wr.wrcell(j));
  // Mound cells: the bed change of the grains spread over the voids.  A
  // cell that is also a gate or weir cell holds 0, which stays 0.
  const auto& rb = s.rb;
  for (int e = 1; e <= s.nrm; ++e) {
    const float n = rb.rb_poro(e);
    for (int j = rb.rb_start(e - 1) + 1; j <= rb.rb_start(e); ++j) {
      const int c = rb.rb_cell(j);
      sed.dzb(c) /= n;
      if (nsed > 1)
        for (int k = 1; k <= nsed; ++k) sed.dzbk(c, k) /= n;
    }
  }
}

void STRUCT_CTK(Model& m, int ks) {
  auto& sed = m.sed;
  auto& flow = m.flow;
  const auto& geo = m.geo;
  const auto& s = m.structs;
  // A gate or weir cell keeps its bed (STRUCT_DZB), so the water over it can
  // neither take sediment from the bed nor leave any there: the exchange
  // A alpha ws (C* - C) that the assembly gave the row of a wet gate or weir
  // cell (method 2, or any cell wet) is taken out again.  A dry row holds no
  // exchange.
  const float ws = sed.wsfall(ks);
  auto no_exchange = [&](int c) {
    if (flow.iwet(c) != 1) return;
    const float X = geo.areap(c) * sed.alphat(c) * ws;
    flow.su(c) -= sed.Ctkstar(c, ks) * X;
    flow.sp(c) += X;
  };
  for (int g = 1; g <= s.ntg; ++g)
    for (int j = s.tg.tgstart(g - 1) + 1; j <= s.tg.tgstart(g); ++j) no_exchange(s.tg.tgcell(j));
  for (int w = 1; w <= s.nwr; ++w)
    for (int j = s.wr.wrstart(w - 1) + 1; j <= s.wr.wrstart(w); ++j) no_exchange(s.wr.wrcell(j));
  const auto& Ctk = sed.Ctk;
  const auto& rsk = sed.rsk;
  structure_transport(
      m, flow.su, [&](int i) { return Ctk(i, ks); }, [&](int i) { return rsk(i, ks); }, true);
}

void STRUCT_SAL(Model& m) {
  const auto& sal = m.sal.sal;
  structure_transport(
      m, m.sal.susal, [&](int i) { return sal(i); }, [](int) { return 1.0f; }, false);
}

}  // namespace zeb
