// Sediment set-up tests: a card file read through the whole card loop, a
// small Cartesian grid built in memory, the water of the model (rho_w 1025,
// nu 1.1812e-6, g 9.81) and the sediment initialisation; datasets are
// written into the test's directory as text or KOVA files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "input/kova_fixtures.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "sediment/sed_fixture.h"
#include "support/grids.h"
#include "support/kova_groups.h"

namespace zeb::test {

struct SedSetup : SedCards {
  explicit SedSetup(const std::string& name) : SedCards(name) {}

  // Cards, then an ni x nj grid of 10 m cells with the given depths (full-grid
  // order; empty: 1 m), then the water.
  void prepare(const std::vector<std::string>& cards, int ni = 3, int nj = 1, const std::vector<float>& depths = {}) {
    read(cards);
    testgrids::build_cartesian(m, std::vector<float>(static_cast<std::size_t>(ni), 10.0f),
                               std::vector<float>(static_cast<std::size_t>(nj), 10.0f), depths);
    water();
  }
  void water() {
    m.flow.grav = 9.81f;
    m.flow.gravinv = 1.0f / 9.81f;
    m.flow.rhow = 1025.0f;
    m.flow.viscos = 1.1812e-6f;
    m.com.dt = 60.0f;
    m.com.ntsch = 1;
  }
  void init(const std::vector<std::string>& cards, int ni = 3, int nj = 1, const std::vector<float>& depths = {}) {
    prepare(cards, ni, nj, depths);
    SED_INIT(m);
  }

  // A text dataset of one value per full-grid cell.
  std::string text_dataset(const std::string& name, const std::vector<float>& values) {
    std::string s = std::to_string(values.size()) + " 1\n";
    for (float v : values) s += list_directed(v) + "\n";
    return q.write(name, s);
  }
};

// A KOVA scalar dataset of one step.
inline void kova_scalar(const std::string& file, bool create, const std::string& path, const std::vector<float>& v) {
  write_kova_dataset(file, create, path, 1, {{0.0, v}});
}

}  // namespace zeb::test
