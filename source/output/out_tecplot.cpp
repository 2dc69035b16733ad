// Tecplot snapshot and history files: the whole flow state in Tecplot's ASCII
// block format, one block of ncellsD values per variable (active cells, then
// the dummy cells), in local grid axes and as held (no -999 substitution):
//   x, y [m], u, v, uv [m/s], h [m], zs = p/g [m], zb [m], taub [Pa],
//   vis [m^2/s], iwet (integers), then the variables of the processes on.
// The snapshot is rewritten with the latest state; the history gains one zone
// per call, titled with the time ctime/3600 in hours.
//
// Numbers are written with nine significant digits (a single-precision value
// reads back exactly), eight to a line; every line begins with a blank.
#include <cstdio>
#include <string>

#include "core/model.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

struct TecVars {
  bool sed, sal, temp, wave, wind, pres;
};

TecVars tec_vars(const Model& m) {
  return {m.sed.sedtrans, m.sal.saltrans, m.heat.heattrans, m.run.runmode == 3,
          m.met.wind_curve_on || m.met.wind_field_on, m.met.pres_field_on};
}

void block(std::FILE* f, const Array<float>& a, int n) {
  std::string line;
  for (int i = 1; i <= n; ++i) {
    char buf[32];
    const float v = a.allocated() ? a(i) : 0.0f;
    std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(v));
    line += buf;
    if (i % 8 == 0 || i == n) {
      line += '\n';
      std::fputs(line.c_str(), f);
      line.clear();
    }
  }
}

void int_block(std::FILE* f, const Array<int>& a, int n) {
  std::string line;
  for (int i = 1; i <= n; ++i) {
    line += ' ';
    line += std::to_string(a.allocated() ? a(i) : 0);
    if (i % 20 == 0 || i == n) {
      line += '\n';
      std::fputs(line.c_str(), f);
      line.clear();
    }
  }
}

void write_state(Model& m, std::FILE* f, bool history) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const int n = geo.ncellsD;
  const TecVars on = tec_vars(m);
  std::fputs(" title= \"ZEB2D Results\"\n", f);
  std::fputs(" variables = \"x\",\"y\",\"u\",\"v\",\n", f);
  std::fputs(" \"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"iwet\"\n", f);
  if (on.sed) std::fputs(" ,\"sed\"\n", f);
  if (on.sal) std::fputs(" ,\"sal\"\n", f);
  if (on.temp) std::fputs(" ,\"temperature\"\n", f);
  if (on.wave) {
    std::fputs(history ? " ,\"wavestrx\",\"wavestry\",  \"waveh\",\"wavet\",\"waveob\",\"wavangle\",\"wavediss\"\n"
                       : " ,\"wavestrx\",\"wavestry\", \"waveh\",\"wavet\",\"waveob\",\"waveangle\",\"wavediss\"\n",
               f);
  }
  if (on.wind) std::fputs(" ,\"tauwindx\",\"tauwindy\"\n", f);
  if (on.pres) std::fputs(" ,\"pressatm\"\n", f);
  if (history) {
    std::fprintf(f, " zone t=\"%.7g\",    f=block,\n", static_cast<double>(m.com.ctime / 3600.0f));
  } else {
    std::fputs(" zone f=block,\n", f);
  }
  std::fprintf(f, " i = %d\n", n);
  block(f, geo.x, n);
  block(f, geo.y, n);
  block(f, flow.u, n);
  block(f, flow.v, n);
  block(f, flow.uv, n);
  block(f, flow.h, n);
  Array<float> zs(n > 0 ? n : 1);
  for (int i = 1; i <= n; ++i) zs(i) = flow.p(i) * flow.gravinv;
  block(f, zs, n);
  block(f, geo.zb, n);
  block(f, m.fric.taub, n);
  block(f, flow.vis, n);
  int_block(f, flow.iwet, n);
  if (on.sed) block(f, m.sed.Ct, n);
  if (on.sal) block(f, m.sal.sal, n);
  if (on.temp) block(f, m.heat.heat, n);
  if (on.wave) {
    const auto& w = m.wave;
    for (const Array<float>* a : {&w.wavestrx, &w.wavestry, &w.Whgt, &w.Wper, &w.Worb, &w.Wang, &w.wavediss})
      block(f, *a, n);
  }
  if (on.wind) {
    block(f, m.met.tauwindx, n);
    block(f, m.met.tauwindy, n);
  }
  if (on.pres) block(f, m.met.pressatm, n);
}

[[noreturn]] void tec_error(Model& m, const std::string& file) {
  DIAG_PRINT_ERROR(m, "Could not write the Tecplot file: " + file);
}

}  // namespace

void WRITE_TECPLOT_DAT(Model& m) {
  const std::string& file = m.out.tecfile_dat;
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (f == nullptr) tec_error(m, file);
  write_state(m, f, false);
  const bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || bad) tec_error(m, file);
}

void WRITE_TECPLOT_HIS(Model& m) {
  auto& out = m.out;
  if (!out.tec_his) {
    // The first history write of the run: a cold start begins the file
    // afresh, a continued run adds its zones to those of the run it continues.
    std::FILE* f = std::fopen(out.tecfile_his.c_str(), m.hot.coldstart ? "w" : "a");
    if (f == nullptr) tec_error(m, out.tecfile_his);
    out.tec_his = std::shared_ptr<std::FILE>(f, [](std::FILE* p) { std::fclose(p); });
  }
  std::FILE* f = out.tec_his.get();
  write_state(m, f, true);
  if (std::fflush(f) != 0 || std::ferror(f) != 0) tec_error(m, out.tecfile_his);
}

}  // namespace zeb
