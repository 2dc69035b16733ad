// Point-iterative solvers of the cell-wise system
//
//   ap(i)*phi(i) = sum_k acoef(k,i)*phi(cell2cell(k,i)) + su(i),  i = 1..ncells,
//
// on any grid kind (the faces of a cell are walked through ncface and
// cell2cell).  Each member makes a fixed number of sweeps; none measures a
// residual or reports a status.  The cell update is
//
//   plain:          phi(i) = (s(i) + su(i)) / ap(i)
//   over-relaxed:   phi(i) = (s(i) + su(i)) * w / ap(i) + phi(i) * (1 - w)
//
// with s(i) the neighbour sum in face order, from the newest values of phi.
// All arithmetic is single precision.  A cell with ap(i) = 0 has no equation
// to solve for its value and keeps it (no division by zero).
//
// A forward sweep visits the cells 1..ncells in order, a backward sweep
// ncells..1, each update seeing the values already updated in the sweep
// (Gauss-Seidel).  The sweeps run on the wavefront schedule of the grid
// (solvers/wavefront.h), which keeps the serial order between every pair of
// neighbours: the iterates are those of the one-thread sweep on any number
// of threads.
#include <cmath>

#include "core/model.h"
#include "solvers/solv_lib.h"

namespace zeb {

namespace {

// Raw views of the arrays a sweep reads: 0-based pointers arranged so that
// entry i (or face k of cell i) is p[i] (or p[(i-1)*nf + k - 1], nf the
// leading extent).
struct SweepData {
  int nfc = 0;                // leading extent of cell2cell
  int nfa = 0;                // leading extent of acoef
  const int* ncface = nullptr;
  const int* nb = nullptr;    // cell2cell, (nf, ncellsD)
  const float* a = nullptr;   // acoef, (nf, ncellsD)
  const float* ap = nullptr;  // ap(i) at ap[i]
  const float* su = nullptr;  // su(i) at su[i]
  float* phi = nullptr;       // phi(i) at phi[i]
};

SweepData sweep_data(Model& m, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi) {
  auto& geo = m.geo;
  SweepData d;
  d.nfc = static_cast<int>(geo.cell2cell.size(1));
  d.nfa = static_cast<int>(acoef.size(1));
  d.ncface = geo.ncface.data() - 1;
  d.nb = geo.cell2cell.data();
  d.a = acoef.data();
  d.ap = ap.data() - 1;
  d.su = su.data() - 1;
  d.phi = phi.data() - 1;
  return d;
}

// The neighbour sum of cell i in face order, from the current phi.
inline float nb_sum(const SweepData& d, int i) {
  const int* nb = d.nb + static_cast<long>(i - 1) * d.nfc;
  const float* a = d.a + static_cast<long>(i - 1) * d.nfa;
  float s = 0.0f;
  for (int k = 0; k < d.ncface[i]; ++k) s += a[k] * d.phi[nb[k]];
  return s;
}

inline void update_plain(const SweepData& d, int i) {
  const float s = nb_sum(d, i);
  if (d.ap[i] != 0.0f) d.phi[i] = (s + d.su[i]) / d.ap[i];
}

// omw = 1 - w, formed once by the caller.
inline void update_sor(const SweepData& d, int i, float w, float omw) {
  const float s = nb_sum(d, i);
  if (d.ap[i] != 0.0f) d.phi[i] = (s + d.su[i]) * w / d.ap[i] + d.phi[i] * omw;
}

// One sweep over the cells, forward or backward, on the grid's schedule.
template <class Update>
inline void sweep(Model& m, bool backward, Update update) {
  auto& wave = m.solv.wave;
  wave.prepare(m);
  auto op = [&update](int i) {
    update(i);
    return 0.0f;
  };
  if (backward)
    wave.backward(op);
  else
    wave.forward(op);
}

}  // namespace

void GAUSS_SEIDEL(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
                  CellField& phi) {
  const int ncells = m.geo.ncells;
  if (maxit < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  auto upd = [&d](int i) { update_plain(d, i); };
  for (int it = 1; it <= maxit; ++it) sweep(m, false, upd);
}

void GAUSS_SEIDEL_SOR(Model& m, int maxit, float omega, const FaceCoef& acoef, const CellField& ap,
                      const CellField& su, CellField& phi) {
  const int ncells = m.geo.ncells;
  if (maxit < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  const float omw = 1.0f - omega;
  auto upd = [&d, omega, omw](int i) { update_sor(d, i, omega, omw); };
  for (int it = 1; it <= maxit; ++it) sweep(m, false, upd);
}

void SOLV_SGS(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
              CellField& phi) {
  const int ncells = m.geo.ncells;
  const int npairs = maxit / 2;
  if (npairs < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  auto upd = [&d](int i) { update_plain(d, i); };
  for (int it = 1; it <= npairs; ++it) {
    sweep(m, false, upd);
    sweep(m, true, upd);
  }
}

void SOLV_SSOR(Model& m, int maxit, float omega, const FaceCoef& acoef, const CellField& ap, const CellField& su,
               CellField& phi) {
  const int ncells = m.geo.ncells;
  const int npairs = maxit / 2;
  if (npairs < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  const float omw = 1.0f - omega;
  auto upd = [&d, omega, omw](int i) { update_sor(d, i, omega, omw); };
  for (int it = 1; it <= npairs; ++it) {
    sweep(m, false, upd);
    sweep(m, true, upd);
  }
}

// Symmetric over-relaxation whose factor rises from pair to pair:
// w = 1 + 0.8 tanh(0.3 k) for pair k = 0, 1, 2, ... (1 at first, tending to 1.8).
void SOLV_SSORAC(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su,
                 CellField& phi) {
  const int ncells = m.geo.ncells;
  const int npairs = maxit / 2;
  if (npairs < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  for (int k = 0; k < npairs; ++k) {
    const float w = 1.0f + 0.8f * std::tanh(0.3f * static_cast<float>(k));
    const float omw = 1.0f - w;
    auto upd = [&d, w, omw](int i) { update_sor(d, i, w, omw); };
    sweep(m, false, upd);
    sweep(m, true, upd);
  }
}

void SOLV_GS(Model& m, int maxit, const FaceCoef& acoef, const CellField& ap, const CellField& su, CellField& phi) {
  const int ncells = m.geo.ncells;
  if (maxit < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  auto upd = [&d](int i) { update_plain(d, i); };
  for (int it = 1; it <= maxit; ++it) sweep(m, false, upd);
}

void SOLV_SOR(Model& m, int maxit, float omega, const FaceCoef& acoef, const CellField& ap, const CellField& su,
              CellField& phi) {
  const int ncells = m.geo.ncells;
  if (maxit < 1 || ncells < 1) return;
  const SweepData d = sweep_data(m, acoef, ap, su, phi);
  const float omw = 1.0f - omega;
  auto upd = [&d, omega, omw](int i) { update_sor(d, i, omega, omw); };
  for (int it = 1; it <= maxit; ++it) sweep(m, false, upd);
}

}  // namespace zeb
