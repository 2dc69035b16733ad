// The solver-failure dump (DIAG_PRINT_VAR): when a solve or a check finds a
// value that is not a number in one cell, everything that enters that cell's
// equations is written, first to the console and then identically to the
// diagnostic log, block by block: the heading (equation, outer iteration,
// cell, position), the flow block, the sediment block (sediment equation
// only) and the wave block (runs where waves act on the flow).
//
// Each quantity is a label line (one blank and the label) followed by a value
// line in free format, so the log reads back with the list-directed reader.
// Face and neighbour lines hold one value per face of the cell.  The dump
// writes through the shared log object (a log held open by its writer stays
// open) and holds the message lock for the whole dump, so dumps from worker
// threads never interleave.  It changes no state and never stops the run.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "main/subsystems.h"

namespace zeb {

namespace {

// A value line: the free-format writes of its values, one after the other.
// An array not allocated in this run contributes no value.
struct Values {
  std::string text;
  template <class T>
  Values& operator<<(T v) {
    text += list_directed(v);
    return *this;
  }
  template <class A>
  Values& at(const A& a, int i) {
    if (a.allocated()) text += list_directed(a(i));
    return *this;
  }
  template <class A>
  Values& at(const A& a, int i, int k) {
    if (a.allocated()) text += list_directed(a(i, k));
    return *this;
  }
};

class Block {
 public:
  void line(const std::string& text) { lines_.push_back(text); }
  void pair(const char* label, const Values& v) {
    lines_.push_back(std::string(" ") + label);
    lines_.push_back(v.text);
  }
  // The console first, then the log.
  void write(Model& m) const {
    for (const auto& l : lines_) std::fwrite((l + "\n").data(), 1, l.size() + 1, stdout);
    std::fflush(stdout);
    if (!m.run.dgfile.empty()) m.log.append(m.run.dgfile, lines_);
  }

 private:
  std::vector<std::string> lines_;
};

Block heading(const Model& m, int i, int icode) {
  static constexpr const char* kEquations[] = {
      "ERROR in solving the pressure equation",           "ERROR in solving the U-momentum equation",
      "ERROR in solving the V-momentum equation",         "ERROR in solving the sediment transport equation",
      "ERROR in solving the salinity transport equation", "ERROR in solving the temperature transfer equation"};
  const auto& geo = m.geo;
  Block b;
  b.line("");
  if (icode >= 1 && icode <= 6) b.line(std::string(" ") + kEquations[icode - 1]);
  b.line(" Flow Iteration:" + list_directed(m.com.niter));
  b.line(" Cell ID:" + list_directed(geo.mapact2full.allocated() ? geo.mapact2full(i) : i));
  if (geo.igridtype == 0 && geo.xglob.allocated()) {
    b.line(" Global Coordinates: " + list_directed(geo.xglob(i)) + list_directed(geo.yglob(i)));
    if (geo.icell.allocated())
      b.line("  i: " + list_directed(geo.icell(i)) + ", j: " + list_directed(geo.jcell(i)));
  } else if (geo.x.allocated()) {
    b.line(" Global Coordinates: " + list_directed(geo.x(i)) + list_directed(geo.y(i)));
  }
  return b;
}

Block flow_block(const Model& m, int i) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  const auto& fric = m.fric;
  const int nf = geo.ncface(i);
  auto faces = [&](const auto& a) {
    Values v;
    for (int k = 1; k <= nf; ++k) v.at(a, k, i);
    return v;
  };
  auto neighbours = [&](const auto& a) {
    Values v;
    for (int k = 1; k <= nf; ++k) v.at(a, geo.cell2cell(k, i));
    return v;
  };
  Block b;
  b.pair("iwet(i),iwet1(i)", Values().at(flow.iwet, i).at(flow.iwet1, i));
  b.pair("u(i),v(i),uv(i),u1(i),v1(i)",
         Values().at(flow.u, i).at(flow.v, i).at(flow.uv, i).at(flow.u1, i).at(flow.v1, i));
  Values levels;
  levels.at(geo.zb, i);
  if (flow.p.allocated()) levels << flow.p(i) * flow.gravinv;
  levels.at(flow.pp, i).at(flow.h, i).at(flow.h1, i);
  b.pair("zb(i),p(i)*gravinv,pp(i),h(i),h1(i)", levels);
  Values ids;
  for (int k = 1; k <= nf; ++k) ids << geo.cell2cell(k, i);
  b.pair("cell2cell(1:ncface(i),i)", ids);
  b.pair("iwet(cell2cell(1:ncface(i),i))", neighbours(flow.iwet));
  b.pair("pp(cell2cell(1:ncface(i),i)", neighbours(flow.pp));
  b.pair("h(cell2cell(1:ncface(i),i)", neighbours(flow.h));
  b.pair("p(cell2cell(1:ncface(i),i)", neighbours(flow.p));
  b.pair("(flux(k,i),k=1,ncface(i))", faces(flow.flux));
  b.pair("(acoef(k,i),k=1,ncface(i))", faces(flow.acoef));
  b.pair("(hk(k,i),k=1,ncface(i))", faces(flow.hk));
  b.pair("(dsxy(k,i),k=1,ncface(i))", faces(geo.dsxy));
  b.pair("(visk(k,i),k=1,ncface(i))", faces(flow.visk));
  b.pair("su(i),sp(i)", Values().at(flow.su, i).at(flow.sp, i));
  b.pair("cfrict(i)", Values().at(fric.cfrict, i));
  b.pair("vis(i),uelwc(i)", Values().at(flow.vis, i).at(fric.uelwc, i));
  b.pair("dpx(i),dpy(i)", Values().at(flow.dpx, i).at(flow.dpy, i));
  b.pair("dppx(i),dppy(i)", Values().at(flow.dppx, i).at(flow.dppy, i));
  b.pair("dux(i),duy(i),dvx(i),dvy(i)", Values().at(flow.dux, i).at(flow.duy, i).at(flow.dvx, i).at(flow.dvy, i));
  return b;
}

Block sediment_block(const Model& m, int i) {
  const auto& sed = m.sed;
  Block b;
  b.line(" Sediment Iteration:" + list_directed(m.com.niter));
  if (sed.singlesize) {
    b.pair("alphat(i),dzb(i)", Values().at(sed.alphat, i).at(sed.dzb, i));
    b.pair("wsfall(1),varsigma(i,1),Sb(i,1)", Values().at(sed.wsfall, 1).at(sed.varsigma, i, 1).at(sed.Sb, i, 1));
    b.pair("btk(i,1),btk1(i,1)", Values().at(sed.btk, i, 1).at(sed.btk1, i, 1));
    b.pair("CtstarP(i,1),Ctkstar(i,1)", Values().at(sed.CtstarP, i, 1).at(sed.Ctkstar, i, 1));
    b.pair("Ctk(i,1),Ctk1(i,1)", Values().at(sed.Ctk, i, 1).at(sed.Ctk1, i, 1));
    return b;
  }
  auto classes = [&](const auto& a) {
    Values v;
    for (int ks = 1; ks <= sed.nsed; ++ks) v.at(a, i, ks);
    return v;
  };
  auto layer = [&](int l) {
    Values v;
    if (sed.pbk.allocated())
      for (int ks = 1; ks <= sed.nsed; ++ks) v << sed.pbk(i, ks, l);
    return v;
  };
  Values fall;
  for (int ks = 1; ks <= sed.nsed; ++ks) fall.at(sed.wsfall, ks);
  b.pair("alphat(i)", Values().at(sed.alphat, i));
  b.pair("(wsfall(ks),ks=1,nsed)", fall);
  b.pair("(Sb(i,ks),ks=1,nsed)", classes(sed.Sb));
  b.pair("(varsigma(i,ks),ks=1,nsed)", classes(sed.varsigma));
  b.pair("(CtstarP(i,ks),ks=1,nsed)", classes(sed.CtstarP));
  b.pair("(btk(i,ks),ks=1,nsed)", classes(sed.btk));
  b.pair("(btk1(i,ks),ks=1,nsed)", classes(sed.btk1));
  b.pair("(Ctk(i,ks),ks=1,nsed)", classes(sed.Ctk));
  b.pair("(Ctk1(i,ks),ks=1,nsed)", classes(sed.Ctk1));
  b.pair("dzb(i)", Values().at(sed.dzb, i));
  b.pair("(dzbk(i,ks),ks=1,nsed)", classes(sed.dzbk));
  b.pair("(pbk(i,ks,1),ks=1,nsed)", layer(1));
  b.pair("(pbk(i,ks,2),ks=1,nsed)", layer(2));
  b.pair("(pbk1(i,ks),ks=1,nsed)", classes(sed.pbk1));
  b.pair("db(i,1),db1(i,1)", Values().at(sed.db, i, 1).at(sed.db1, i, 1));
  b.pair("db(i,2),db1(i,2)", Values().at(sed.db, i, 2).at(sed.db1, i, 2));
  b.pair("(rsk(i,ks),ks=1,nsed)", classes(sed.rsk));
  return b;
}

Block wave_block(const Model& m, int i) {
  const auto& w = m.wave;
  const auto& flow = m.flow;
  Block b;
  b.pair("Whgt(i),Wper(i),Wlen(i)", Values().at(w.Whgt, i).at(w.Wper, i).at(w.Wlen, i));
  b.pair("wavestrx(i),wavestry(i)", Values().at(w.wavestrx, i).at(w.wavestry, i));
  b.pair("wunitx(i),wunity(i)", Values().at(w.wunitx, i).at(w.wunity, i));
  b.pair("Worb(i),Worbrep(i)", Values().at(w.Worb, i).at(w.Worbrep, i));
  b.pair("us(i),vs(i)", Values().at(flow.us, i).at(flow.vs, i));
  return b;
}

}  // namespace

void DIAG_PRINT_VAR(Model& m, int i, int icode) {
  std::lock_guard lock(m.log.mutex());
  heading(m, i, icode).write(m);
  flow_block(m, i).write(m);
  if (icode == 4) sediment_block(m, i).write(m);
  if (m.run.runmode >= 3) wave_block(m, i).write(m);
}

}  // namespace zeb
