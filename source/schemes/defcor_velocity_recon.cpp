// Deferred corrections of the velocity pair on telescoping and mesh grids:
// each component is corrected as a scalar with its own gradient, in one pass
// over the faces that shares the neighbour test, flux, coefficient, upwind
// choice and offset side between u and v.
#include "geospatial/geo_setup.h"
#include "schemes/defcor_engine.h"
#include "schemes/defcor_lib.h"

namespace zeb {

using defcor::HighOrder;

// These routines pair u and v with their own gradients and sources, and pass them to the shared
// gradient pass. DEFCORHLPAGRADVECNEW instead runs its own face loop, preferring a real far-upwind
// cell to the gradient estimate. Either way the face corrections are filled first and then summed
// into su and sv. The gradients must belong to the velocities passed in.
void DEFCORHLPAGRADVEC(Model& m, const Array<float>& u, const Array<float>& v, const Array<float>& dux,
                       const Array<float>& duy, const Array<float>& dvx, const Array<float>& dvy, Array<float>& su,
                       Array<float>& sv) {
  std::array<defcor::Field, 2> f;
  f[0] = {&u, &dux, &duy, &su, {}};
  f[1] = {&v, &dvx, &dvy, &sv, {}};
  defcor::gradient_grid(m, HighOrder::hlpa, nullptr, f, false);
}

void DEFCORGAMMAGRADVEC(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v,
                        const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                        const Array<float>& dvy, Array<float>& su, Array<float>& sv) {
  std::array<defcor::Field, 2> f;
  f[0] = {&u, &dux, &duy, &su, {}};
  f[1] = {&v, &dvx, &dvy, &sv, {}};
  // The final false keeps polygonal cells beside a boundary in the pass; only their faces toward
  // dummy or dry cells are left out.
  defcor::gradient_grid(m, HighOrder::face_function, psi, f, false);
}

void DEFCORGAMMAGRADVECOLD(Model& m, FaceFunctionArg psi, const Array<float>& u, const Array<float>& v,
                           const Array<float>& dux, const Array<float>& duy, const Array<float>& dvx,
                           const Array<float>& dvy, Array<float>& su, Array<float>& sv) {
  DEFCORGAMMAGRADVEC(m, psi, u, v, dux, duy, dvx, dvy, su, sv);
}

void DEFCORHLPAGRADVECNEW(Model& m, const Array<float>& u, const Array<float>& v, const Array<float>& dux,
                          const Array<float>& duy, const Array<float>& dvx, const Array<float>& dvy,
                          Array<float>& su, Array<float>& sv) {
  auto& geo = m.geo;
  // The table is built before the parallel region opens, so the worker threads only read it.
  if (geo.cell2far.size() != static_cast<std::size_t>(geo.nmaxfaces) * static_cast<std::size_t>(geo.ncellsD))
    geo_far_cells(m);
  const auto& flow = m.flow;
  const int ncells = geo.ncells;
  std::array<defcor::Field, 2> f;
  f[0] = {&u, &dux, &duy, &su, {}};
  f[1] = {&v, &dvx, &dvy, &sv, {}};
  // The zeroing matters: faces skipped below are never written, yet the source pass sums every
  // face of a cell.
  defcor::allocate(geo, f);
#pragma omp parallel if (ncells > kParallelMinItems)
  {
#pragma omp for schedule(static)
    for (int i = 1; i <= ncells; ++i) {
      if (flow.iwet(i) != 1) continue;
      for (int j = 1; j <= geo.nxyface(i); ++j) {
        const int k = geo.kxyface(j, i);
        const int nb = geo.cell2cell(k, i);
        if (nb > ncells || flow.iwet(nb) != 1) continue;
        const int kk = geo.kkface(k, i);
        const float F = flow.flux(k, i);
        const float a = flow.acoef(k, i);
        // This is read from the owner's side, whatever the flow direction and before the far
        // cell's wetness is known, so a dry far cell does not bring the offsets back.
        const bool offsets = geo.cell2far(k, i) == 0;
        const int up = F > 0.0f ? i : nb;
        const int down = F > 0.0f ? nb : i;
        // The far cell and the gradient step are looked up from the upwind cell, which may list
        // this face under another number than the owner does. Zero flux takes the neighbour as
        // upwind.
        const int kup = F > 0.0f ? k : kk;
        int far = geo.cell2far(kup, up);
        if (far != 0 && flow.iwet(far) != 1) far = 0;
        for (auto& fq : f) {
          const auto& phi = *fq.phi;
          const auto& gx = *fq.gx;
          const auto& gy = *fq.gy;
          float si = 0.0f, sn = 0.0f;
          if (offsets) {
            si = geo.rpx(k, i) * gx(i) + geo.rpy(k, i) * gy(i);
            sn = geo.rpx(kk, nb) * gx(nb) + geo.rpy(kk, nb) * gy(nb);
          }
          float value = (a + F) * si - a * sn;
          if (far != 0) {
            const float dDU = phi(down) - phi(far);
            if (std::abs(dDU) > 1.0e-20f) {
              const float x = (phi(up) - phi(far)) / dDU;
              // This replaces the offset term rather than adding to it. With far 1, up 2 and down
              // 5, x = 1/4 and the correction is 0.75 F, which lifts the face value from 2 to
              // 2.75.
              if (x > 0.0f && x < 1.0f) value = F * x * (phi(down) - phi(up));
            }
          } else {
            const float g = geo.dnx(kup, up) * gx(up) + geo.dny(kup, up) * gy(up);
            // The weight 0 is a placeholder, as the HLPA branch does not read it. For values 2 and
            // 4 with g = 2, x = 0.5 and the added part is F, giving a face value of 3.
            value += defcor::high_order_part(HighOrder::hlpa, nullptr, F, 0.0f, phi(i) + si, phi(nb) + sn, g);
          }
          fq.c(k, i) = value;
          // The opposite sign makes what one cell loses the other's gain, so the pair's sources
          // keep their sum.
          fq.c(kk, nb) = -value;
        }
      }
    }
    // The loop above ends with an implicit barrier, so both sides of every face are stored before
    // any cell is summed.
    defcor::source_pass(geo, f);
  }
}

}  // namespace zeb
