// A wave pass's result planes laid out by hand for the output sequence: an
// input grid of NI x NJ cells of 10 m, a pass in orientation case imod, the
// output files opened as the driver opens them.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "waves/wave_case_fixture.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_output.h"
#include "waves/wave_run_files.h"

namespace zeb::test {

class OutputCase : public WaveCase {
 protected:
  // The storage for the grid, the pass laid out in case imod over a flat
  // bottom of depth h (written to "dep.in" as the depth file).
  void grid(int NI, int NJ, int imod, float h = 5.0f) {
    auto& g = w();
    wave_allocate_grid(g, NI, NJ);
    g.dxcell = 10.0f;
    std::fill(g.dxw.begin(), g.dxw.end(), 10.0f);
    std::fill(g.dyw.begin(), g.dyw.end(), 10.0f);
    std::string dep = std::to_string(NI) + " " + std::to_string(NJ) + " 10\n";
    for (int j = NJ; j >= 1; --j) {
      for (int i = 1; i <= NI; ++i) {
        g.dtot(i, j) = h;
        dep += std::to_string(h) + " ";
      }
      dep += "\n";
    }
    put("dep.in", dep);
    g.depfile = "dep.in";
    g.dmaxw = h;
    g.hs0 = 1.0f;
    pass(imod);
    if (!g.march) g.march = std::make_shared<WaveMarch>();
    wave_march_allocate(m(), *g.march);
  }
  void pass(int imod) {
    auto& g = w();
    wave_local_grid(g, imod);
    const WaveOrient o = wave_orient(g);
    g.nic = o.ni;
    g.njc = o.nj;
  }
  // The output files of the run, opened and headed by the driver's routine.
  void open_files(WaveCopy copy) {
    auto& g = w();
    g.wavefile = "wavfld";
    g.brkfile = "break";
    g.radsfile = "radstress";
    g.swellfile = "swell.wav";
    g.seafile = "sea.wav";
    g.setupfile = "setup.wav";
    wave_open_output_files(m(), SteeringTag{}, copy);
  }
  void close_files() { w().units.close_all(); }
  // The lines of a file after its first (header) line.
  static std::vector<std::string> body(const std::string& file) {
    std::istringstream in(read_file(file));
    std::vector<std::string> l;
    std::string s;
    std::getline(in, s);
    while (std::getline(in, s)) l.push_back(s);
    return l;
  }
  WaveMarch& mr() { return *w().march; }
};

}  // namespace zeb::test
