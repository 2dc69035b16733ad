// Synthetic wave passes built in memory: a grid of ni x nj cells whose depth
// is a function of the cell (a plane beach, a flat bottom, a shoal), an
// optional uniform current, and a narrow incident spectrum, laid out in the
// local frame by the pass preparation's own grid stages (working depth,
// structure columns, corner fields and codes, reflection lists), then
// marched.  Read the middle row, away from the lateral edges.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/model.h"
#include "waves/wave_case_fixture.h"
#include "waves/wave_colsolve.h"
#include "waves/wave_march.h"

namespace zeb::test {

struct WaveFixture {
  int ni = 20, nj = 7;
  float dx = 10.0f, dy = 10.0f;                           // cell sizes [m]
  std::vector<float> dxs;                                  // column widths [m] when they vary (else dx)
  std::function<float(int i, int j)> depth;                // still-water depth of input cell (i, j) [m]
  float u = 0.0f, v = 0.0f;                                // uniform current [m/s]
  int ucol = 1;                                            // the current runs from this column on
  std::vector<float> freqs = {0.1f};                       // bin frequencies [Hz]
  int ndir = 35;                                           // half-plane bins of 180 / (ndir + 1) degrees
  float hs = 0.1f;                                         // incident height 4 sqrt(E) [m]
  float dir = 0.0f;                                        // incident direction [deg], one bin
  float wspd = 0.0f, wdir = 0.0f;                          // wind of the record [m/s, rad]
  int isolv = 2, iproc = 1;                                // column solver, threads
  float ark = 0.5f;                                        // forward (side wall) reflection coefficient
  int iark = 0;                                            // side walls reflect (1) or not
  float fric = 0.0f, fmud = 0.0f;                          // bottom friction and mud coefficient of every cell
  int imud = 0;                                            // mud law (>= 0 or < 0)
  float akap = 1.0f;                                       // diffraction intensity
  int nonln = 0, iwvbk = 0;                                // nonlinear transfer, breaking formula
  float arkr = 0.3f;                                       // backward (wall ahead) reflection coefficient
  int iarkr = 0;                                           // walls ahead reflect backwards (1) or not
  int irs = 0;                                             // stresses and set-up
  // Structure cells (input orientation; the depth function gives the depth
  // the structure file leaves): breakwaters of types 3, 6, 7, bottom mounds
  // of types 4 and 5, run-up cells.
  std::vector<WaveBreakwaterCell> breakwaters;
  std::vector<WaveMoundCell> mounds;
  std::vector<WaveRunupCell> runup;
};

// A plane beach: depth h0 at the first column centre, falling by slope per
// metre along i (negative beyond the shoreline).
std::function<float(int, int)> plane_beach(float h0, float slope, float dx);
inline std::function<float(int, int)> flat_bottom(float h) {
  return [h](int, int) { return h; };
}

// Lays the pass out in the model's wave storage (orientation case 0).
void wave_fixture_build(Model& m, const WaveFixture& f);
// Runs INITL and SETIN on the pass laid out; returns the screen.
std::string wave_fixture_march(Model& m, WaveCopy copy = WaveCopy::standalone);

// The direction bin of the fixture's incident direction.
int wave_fixture_bin(const WaveFixture& f);

// A test case that lays synthetic passes out and marches them.
class MarchCase : public WaveCase {
 protected:
  // Lays the pass out and marches it; returns the screen.
  std::string march(const WaveFixture& f, WaveCopy copy = WaveCopy::standalone) {
    wave_fixture_build(m(), f);
    return wave_fixture_march(m(), copy);
  }
  WaveMarch& mr() { return *w().march; }
  // The march state sized for the grid laid out, before a march.
  WaveMarch& sized() {
    if (!w().march) w().march = std::make_shared<WaveMarch>();
    wave_march_allocate(m(), *w().march);
    return *w().march;
  }
};

}  // namespace zeb::test
