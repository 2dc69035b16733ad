// A wave grid placed over a flow grid for the flow-wave interpolation tests,
// with the node positions worked out in double precision.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/array.h"
#include "core/model.h"
#include "interpolation/interp_lib.h"

namespace zeb::flowwavetest {

constexpr double kPi = 3.14159265358979323846;

// A frame: origin and angle [deg]; local (a, b) sits at o + R(angle)(a, b).
struct Frame {
  double x0 = 0, y0 = 0, angle = 0;
  void to_global(double a, double b, double& X, double& Y) const {
    const double t = angle * kPi / 180;
    X = x0 + a * std::cos(t) - b * std::sin(t);
    Y = y0 + a * std::sin(t) + b * std::cos(t);
  }
  void to_local(double X, double Y, double& a, double& b) const {
    const double t = angle * kPi / 180;
    a = (X - x0) * std::cos(t) + (Y - y0) * std::sin(t);
    b = (Y - y0) * std::cos(t) - (X - x0) * std::sin(t);
  }
};

// nwi x nwj cells of dxw x dyw; the grid's centre sits at the flow-frame
// point (cx, cy), turned by rel degrees against the flow frame.
struct WaveGrid {
  int nwi = 0, nwj = 0;
  Array<float> xc, yc, dx, dy;
  Frame frame;  // the wave frame in projected coordinates
  InterpWaveGrid g;

  WaveGrid(const Frame& flow, int ni, int nj, double dxw, double dyw, double cx, double cy, double rel)
      : nwi(ni), nwj(nj), xc(ni), yc(nj), dx(ni), dy(nj) {
    for (int i = 1; i <= ni; ++i) dx(i) = static_cast<float>(dxw), xc(i) = static_cast<float>((i - 0.5) * dxw);
    for (int j = 1; j <= nj; ++j) dy(j) = static_cast<float>(dyw), yc(j) = static_cast<float>((j - 0.5) * dyw);
    // Origin in the flow frame: centre minus the turned half extent.
    const double t = rel * kPi / 180, hw = 0.5 * ni * dxw, hh = 0.5 * nj * dyw;
    const double ox = cx - (hw * std::cos(t) - hh * std::sin(t)), oy = cy - (hw * std::sin(t) + hh * std::cos(t));
    flow.to_global(ox, oy, frame.x0, frame.y0);
    frame.angle = flow.angle + rel;
    bind();
  }
  void bind() {
    g.nwi = nwi, g.nwj = nwj;
    g.xorigin = static_cast<float>(frame.x0), g.yorigin = static_cast<float>(frame.y0);
    g.azimuth = static_cast<float>(frame.angle);
    g.xc = &xc, g.yc = &yc, g.dx = &dx, g.dy = &dy;
  }
  // Node (i, j) in the flow frame, from its float coordinates as stored.
  void node_in(const Frame& flow, int i, int j, double& a, double& b) const {
    Frame w{g.xorigin, g.yorigin, g.azimuth};
    double X, Y;
    w.to_global(xc(i), yc(j), X, Y);
    flow.to_local(X, Y, a, b);
  }
};

// The working folder moved to a fresh temporary folder while it lives (the
// mesh builder writes "Poly2cart.xyz" into the working folder).
class InOwnFolder {
 public:
  explicit InOwnFolder(const std::string& name)
      : home_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~InOwnFolder() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }
  InOwnFolder(const InOwnFolder&) = delete;
  InOwnFolder& operator=(const InOwnFolder&) = delete;

 private:
  std::filesystem::path home_, dir_;
};

inline Frame flow_frame(const Model& m) { return {m.geo.xorigin, m.geo.yorigin, m.geo.azimuth}; }

// Flow-to-wave records sized for the model.
struct FlowToWave {
  Array<int, 3> cells;
  Array<float, 3> weights;
  FlowToWave(const Model& m, int ni, int nj)
      : cells(Bounds(0, m.geo.nmaxcellnode), ni, nj), weights(m.geo.nmaxcellnode, ni, nj) {}
};

}  // namespace zeb::flowwavetest
