// Graded beds on small grids: nsed classes and nlay layers set by the test,
// every active cell wet, no formula involved (capacities, concentrations,
// adaptation and layers are the test's).  Messages go to a log in a fresh
// directory.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "support/run_program.h"

namespace zeb::test {

struct GradedBed {
  std::unique_ptr<Model> owner = std::make_unique<Model>();
  Model& m = *owner;
  std::string dir;

  GradedBed(const std::function<void(Model&)>& grid, int nsed, int nlay, const std::string& name = "graded") {
    FLOW_DEFAULT(m);
    SED_DEFAULT(m);
    grid(m);
    dir = fresh_dir(name);
    m.run.dgfile = dir + "/ZEB_DIAG.txt";
    m.com.dt = 60.0f;
    auto& sed = m.sed;
    const int n = m.geo.ncellsD;
    sed.sedtrans = true;
    sed.nsed = nsed;
    sed.nlay = nlay;
    sed.singlesize = nsed == 1;
    sed.rhosed = 2650.0f;
    sed.solidfrac = 0.6f;
    sed.morfac = 1.0f;
    sed.tanrepose = 0.5f;
    for (auto* a : {&sed.Ctk, &sed.Ctkstar, &sed.Sb, &sed.dzbk, &sed.pbk1, &sed.pbkint}) {
      a->allocate(n, nsed);
      a->fill(0.0f);
    }
    for (auto* a : {&sed.dzb, &sed.zb1}) {
      a->allocate(n);
      a->fill(0.0f);
    }
    sed.alphat.allocate(n);
    sed.alphat.fill(1.0f);
    sed.hardzb.allocate(n);
    sed.hardzb.fill(-999.0f);
    sed.wsfall.allocate(nsed);
    sed.wsfall.fill(0.02f);
    sed.pbk.allocate(n, nsed, nlay);
    sed.pbk.fill(1.0f / static_cast<float>(nsed));
    sed.pbk1.fill(1.0f / static_cast<float>(nsed));
    sed.db.allocate(n, nlay);
    sed.db1.allocate(n, nlay);
    sed.db.fill(0.2f);
    sed.db1.fill(0.2f);
    m.flow.iwet.allocate(n);
    for (int i = 1; i <= m.geo.ncells; ++i) m.flow.iwet(i) = 1;
  }

  int ncells() const { return m.geo.ncells; }
  std::vector<std::string> log() const { return read_lines(m.run.dgfile); }
  // sum over the active cells of area times v(i)
  double volume(const Array<float>& v) const {
    double s = 0.0;
    for (int i = 1; i <= m.geo.ncells; ++i) s += static_cast<double>(m.geo.areap(i)) * v(i);
    return s;
  }
};

// Runs the call with the given number of threads, then restores the count.
template <class F>
void with_threads(int threads, F&& call) {
  const int was = omp_get_max_threads();
  omp_set_num_threads(threads);
  call();
  omp_set_num_threads(was);
}

// A fixed pseudo-random sequence in [0, 1).
struct Lcg {
  unsigned long long s;
  explicit Lcg(unsigned long long seed) : s(seed) {}
  float next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>((s >> 40) & 0xFFFFFF) / 16777216.0f;
  }
};

inline std::function<void(Model&)> uniform_cells(int ni, int nj, float dx, float dy) {
  return [=](Model& m) {
    testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(ni), dx),
                               std::vector<float>(static_cast<std::size_t>(nj), dy));
  };
}

}  // namespace zeb::test
