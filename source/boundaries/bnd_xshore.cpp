// Velocities of the cross-shore strings: the component normal to the open
// faces (the alongshore current of a string across the shore) from the
// one-dimensional balance along the string,
//   h1/dt (phi_i - phi1_i) + sum_j a_ij (phi_i - phi_j) + M_i phi_i = F_i,
//   a_ij = (vis_i + vis_j)/2 (h_i + h_j)/2 / (d_i (d_i + d_j)/2) iwet_j,
// the acceleration from the old time level phi1 (h1 the cell's old depth,
// as the flow's own time term has it), lateral mixing towards the string
// neighbours (the term d/ds(vis h dphi/ds) over the cell width d_i and the
// centre distance (d_i + d_j)/2), bed friction M = cd times the near-bed
// speed, and the forcing F of the cell in that direction.  It is solved by
// damped Gauss-Seidel sweeps (weight 0.5 on the old value), more in the first
// outer iterations: max(5, 30 - niter^2).  The values carry over from call
// to call; the old level moves on with the flow's (bnd_cross_shore_new_level).
// A dry cell gets 0; a string of fewer than two cells has no balance and
// gets zero velocities.
//
// The string stands for the coast beyond it, alongshore-uniform, so its
// current is the one the flow's own momentum balance gives a cell with no
// alongshore gradients, and it spins up as the flow does.  A steady balance
// gave the inflow string its steady current from the first step while the
// flow was still accelerating towards it: the string fed in more than the
// beach carried out, and a 1:50 beach closed offshore, uniform alongshore,
// gained 2.5 cm of water in 6 h through its strings.
#include <algorithm>
#include <cmath>

#include "boundaries/bnd_flow.h"
#include "core/model.h"
#include "friction/fric_lib.h"

namespace zeb {

namespace {

// cd times the near-bed speed: the wave-current model with waves, the
// current speed relative to the mass flux without them.
float bed_drag(Model& m, int c, float U, float V) {
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const auto& wave = m.wave;
  const float cd = fric.cfrict(c);
  const float us = flow.us.allocated() ? flow.us(c) : 0.0f;
  const float vs = flow.vs.allocated() ? flow.vs(c) : 0.0f;
  if (m.run.runmode >= 3 && wave.Worb.allocated())
    return FRIC_BED(fric, flow.rhow, flow.h(c), cd, fric.rough(c), U, V, us, vs, wave.Worb(c), wave.Worbrep(c),
                    wave.Wper(c), wave.Wang(c));
  const float du = U - us, dv = V - vs;
  return cd * std::sqrt(du * du + dv * dv);
}

}  // namespace

void XSHORE_UV(Model& m) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int niter = m.com.niter;
  const int nsweep = std::max(5, 30 - niter * niter);
  for (auto& r : m.bnd.bnd_cs) {
    const int n = r.ncells;
    if (n < 2) {
      for (int i = 1; i <= n; ++i) r.xsu(i) = r.xsv(i) = 0.0f;
      continue;
    }
    const int mid = n / 2;
    const bool alongx = geo.idirface(r.faces(mid), r.cells(mid)) % 2 == 1;
    Array<float>& phi = alongx ? r.xsv : r.xsu;
    Array<float>& other = alongx ? r.xsu : r.xsv;
    const Array<float>& phi1 = alongx ? r.xsv1 : r.xsu1;
    // A record built without its old level (by hand) keeps the steady balance.
    const float rdt = phi1.size() == static_cast<std::size_t>(n) ? 1.0f / m.com.dt : 0.0f;
    const Array<float>& delta = alongx ? geo.dx : geo.dy;
    for (int i = 1; i <= n; ++i) other(i) = 0.0f;
    for (int s = 1; s <= nsweep; ++s) {
      for (int i = 1; i <= n; ++i) {
        const int c = r.cells(i);
        const int g = geo.cell2cell(r.faces(i), c);
        float asum = 0.0f, aphi = 0.0f;
        for (int j : {i - 1, i + 1}) {
          if (j < 1 || j > n) continue;
          const int cj = r.cells(j);
          const float a = 0.5f * (flow.vis(c) + flow.vis(cj)) * 0.5f * (flow.h(c) + flow.h(cj)) / delta(c) /
                          (0.5f * (delta(c) + delta(cj))) * static_cast<float>(flow.iwet(cj));
          asum += a;
          aphi += a * phi(j);
        }
        const float drag = alongx ? bed_drag(m, c, flow.u(g), phi(i)) : bed_drag(m, c, phi(i), flow.v(g));
        const float f = alongx ? FORCEY(m, c) : FORCEX(m, c);
        const float ht = rdt > 0.0f ? (flow.h1.allocated() ? flow.h1(c) : flow.h(c)) * rdt : 0.0f;
        const float old = rdt > 0.0f ? ht * phi1(i) : 0.0f;
        phi(i) = (0.5f * phi(i) + 0.5f * (aphi + f + old) / (asum + drag + ht + 1.0e-15f)) *
                 static_cast<float>(flow.iwet(c));
      }
    }
  }
}

namespace {

// The balance velocities of every string from one level to the other (a
// record built without its old level is left alone).
void copy_balance_level(Model& m, bool to_old) {
  for (auto& r : m.bnd.bnd_cs) {
    if (r.xsu1.size() != r.xsu.size() || r.xsv1.size() != r.xsv.size()) continue;
    Array<float>& du = to_old ? r.xsu1 : r.xsu;
    Array<float>& dv = to_old ? r.xsv1 : r.xsv;
    const Array<float>& su = to_old ? r.xsu : r.xsu1;
    const Array<float>& sv = to_old ? r.xsv : r.xsv1;
    for (int i = 1; i <= r.ncells; ++i) {
      du(i) = su(i);
      dv(i) = sv(i);
    }
  }
}

}  // namespace

void bnd_cross_shore_new_level(Model& m) { copy_balance_level(m, true); }
void bnd_cross_shore_old_level(Model& m) { copy_balance_level(m, false); }

}  // namespace zeb
