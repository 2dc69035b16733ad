// The gradient service over a 1000 x 1000 Cartesian grid (Green-Gauss set,
// wet-only set, every cell wet) beside a plain streaming loop over the same
// cells that reads three float arrays and writes two, at one thread and at
// all threads.  The ratio of the two times says how near the gradient runs to
// memory speed; per cell the gradient reads its stencil counts, ids and
// weights (two stencils of up to three entries) besides the field.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>

#include "bench_grids.h"
#include "core/model.h"
#include "derivatives/der_lib.h"
#include "geospatial/geo_setup.h"
#include "interpolation/interp_lib.h"

namespace {

constexpr int kN = 1000;

struct Case {
  zeb::Model m;
  zeb::Array<float> phi, gx, gy;  // field and its gradients
  zeb::Array<float> a, b, c;      // the streaming loop's inputs (the same size)
};

Case& the_case() {
  static const std::unique_ptr<Case> cs = [] {
    auto p = std::make_unique<Case>();
    auto& m = p->m;
    auto& g = m.geo;
    zeb::bench::square_grid(m, kN);
    zeb::DER_DEFAULT(m);
    m.der.dermethod = 1;
    m.com.skewcor = true;
    zeb::INTERP_COEF_CELL2FACE(m);  // the face weights the Green-Gauss set is built with
    m.flow.iwet.allocate(g.ncellsD);
    m.flow.iwet.fill(1);  // every cell wet
    m.flow.iwet1 = m.flow.iwet;
    zeb::DER_INIT(m);
    const int nD = g.ncellsD;
    for (auto* arr : {&p->phi, &p->gx, &p->gy, &p->a, &p->b, &p->c}) arr->allocate(nD);
    // First touch by the same static schedule as the loops that use them.
    omp_set_num_threads(omp_get_num_procs());
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nD; ++i) {
      p->phi(i) = std::sin(0.001f * g.x(i)) * std::cos(0.002f * g.y(i));
      p->gx(i) = p->gy(i) = 0.0f;
      p->a(i) = p->phi(i);
      p->b(i) = 1.0f + p->phi(i);
      p->c(i) = 2.0f - p->phi(i);
    }
    return p;
  }();
  return *cs;
}

void BM_DerGradEval(benchmark::State& state) {
  Case& cs = the_case();
  omp_set_num_threads(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zeb::DER_GRAD_EVAL(cs.m, cs.m.der.gcoef_wet, 0, cs.phi, cs.gx, cs.gy);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * cs.m.geo.ncells);
}

// Reads three arrays and writes two over the active cells.
void BM_StreamThreeInTwoOut(benchmark::State& state) {
  Case& cs = the_case();
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const int nc = cs.m.geo.ncells;
  const float* a = cs.a.data();
  const float* b = cs.b.data();
  const float* c = cs.c.data();
  float* x = cs.gx.data();
  float* y = cs.gy.data();
  for (auto _ : state) {
#pragma omp parallel for schedule(static)
    for (int i = 0; i < nc; ++i) {
      x[i] = a[i] + 0.5f * b[i];
      y[i] = b[i] - 0.5f * c[i];
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * nc);
  state.SetBytesProcessed(state.iterations() * nc * 5 * static_cast<long>(sizeof(float)));
}

void thread_counts(benchmark::internal::Benchmark* b) {
  b->Arg(1);
  if (omp_get_num_procs() > 1) b->Arg(omp_get_num_procs());
}

BENCHMARK(BM_DerGradEval)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamThreeInTwoOut)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
