// The solver-failure dump: the log read back with the list-directed reader
// gives the state of the failing cell, on a Cartesian grid and on a mesh.
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "core/list_reader.h"
#include "main/subsystems.h"
#include "support/grids.h"
#include "utillib_fixture.h"

using namespace zeb;
using namespace zeb::testing_util;

namespace {

// Fills every array the dump reads with values that tell array and cell apart.
void fill_state(Model& m, int nsed) {
  // The grid must be built before this call, because every array is sized from its cell count and
  // largest face count.
  const int n = m.geo.ncellsD, nf = m.geo.nmaxfaces;
  auto& f = m.flow;
  // The three lambdas below share this counter by reference, and each array adds 1000 before it is
  // filled. The first list holds 24 arrays, so u starts from 1000, uelwc from 24000 and flux from
  // 25000. Adding an array shifts the later ones, which does no harm because the expected values
  // are read back from the model.
  float seed = 0.0f;
  // The fold over the comma operator handles the arrays from left to right: allocate, raise the
  // seed, fill. For example u(2) = 1000 + 0.25 * 2 = 1000.5 and v(2) = 2000.5.
  auto cells = [&](auto&... a) {
    ((a.allocate(n), seed += 1000.0f, [&](auto& x) { for (int i = 1; i <= n; ++i) x(i) = seed + 0.25f * i; }(a)), ...);
  };
  // Face arrays are indexed face first, then cell, and are filled up to the grid's largest face
  // count, even for cells with fewer faces. flux(1,2) = 25000 + 0.5 + 0.125 = 25000.625.
  auto faces = [&](auto&... a) {
    ((a.allocate(nf, n), seed += 1000.0f,
      [&](auto& x) { for (int i = 1; i <= n; ++i) for (int k = 1; k <= nf; ++k) x(k, i) = seed + 0.25f * i + 0.125f * k; }(a)), ...);
  };
  // Class arrays are indexed the other way round, cell first and then sediment class.
  auto classes = [&](auto&... a) {
    ((a.allocate(n, nsed), seed += 1000.0f,
      [&](auto& x) { for (int i = 1; i <= n; ++i) for (int k = 1; k <= nsed; ++k) x(i, k) = seed + 0.25f * i + 0.5f * k; }(a)), ...);
  };
  f.iwet.allocate(n);
  f.iwet1.allocate(n);
  // Odd cells get 1 and even cells 0, so the neighbour line for iwet can show a wrong lookup.
  // iwet1 stays 1 so that it differs from iwet in even cells.
  for (int i = 1; i <= n; ++i) { f.iwet(i) = i % 2; f.iwet1(i) = 1; }
  cells(f.u, f.v, f.uv, f.u1, f.v1, f.p, f.pp, f.h, f.h1, f.su, f.sp, f.vis, f.dpx, f.dpy, f.dppx, f.dppy, f.dux,
        f.duy, f.dvx, f.dvy, f.us, f.vs, m.fric.cfrict, m.fric.uelwc);
  f.gravinv = 1.0f / 9.80665f;
  faces(f.flux, f.acoef, f.hk, f.visk);
  auto& s = m.sed;
  s.nsed = nsed;
  s.wsfall.allocate(nsed);
  for (int k = 1; k <= nsed; ++k) s.wsfall(k) = 0.001f * k;
  cells(s.alphat, s.dzb);
  classes(s.varsigma, s.Sb, s.btk, s.btk1, s.CtstarP, s.Ctkstar, s.Ctk, s.Ctk1, s.dzbk, s.rsk, s.pbk1);
  // A third index keeps pbk out of the classes lambda. The term in l separates the two layers:
  // pbk(2,3,1) = 0.3 + 0.01 + 2 = 2.31 and pbk(2,3,2) = 2.32.
  s.pbk.allocate(n, nsed, 2);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= nsed; ++k)
      for (int l = 1; l <= 2; ++l) s.pbk(i, k, l) = 0.1f * k + 0.01f * l + i;
  s.db.allocate(n, 2);
  s.db1.allocate(n, 2);
  for (int i = 1; i <= n; ++i)
    for (int l = 1; l <= 2; ++l) { s.db(i, l) = 0.5f * l + i; s.db1(i, l) = 0.25f * l + i; }
  auto& w = m.wave;
  cells(w.Whgt, w.Wper, w.Wlen, w.wavestrx, w.wavestry, w.wunitx, w.wunity, w.Worb, w.Worbrep);
  // Both the flow and the sediment iteration headings are expected to show this number.
  m.com.niter = 7;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline keeps blank lines, so the empty line that opens a dump is element 0, while the newline
  // ending the last line adds no extra element.
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

std::vector<double> read_values(const std::string& line) {
  std::vector<double> v;
  // Reading stops at the first status other than ok, be it the end of the line or text that is no
  // number. A damaged line therefore gives too few values, which the size check in expect_near
  // catches.
  ListReader r(line);
  double x;
  while (r.read(x) == ReadStatus::ok) v.push_back(x);
  return v;
}

// label -> values, in the order written, after the heading lines.
std::vector<std::pair<std::string, std::vector<double>>> pairs_after(const std::vector<std::string>& lines, size_t from) {
  std::vector<std::pair<std::string, std::vector<double>>> out;
  // Each entry takes two lines, the label and then its values. A last line without a partner is
  // left out.
  for (size_t k = from; k + 1 < lines.size(); k += 2) {
    // The sediment heading stands alone with no value line. Stepping back one before the loop adds
    // two moves on by a single line, so a heading at 43 puts the next label at 44 and the pairing
    // stays in step.
    if (lines[k].rfind(" Sediment Iteration:", 0) == 0) { --k; continue; }
    // Labels are printed after one leading blank, which is dropped here.
    out.emplace_back(lines[k].substr(1), read_values(lines[k + 1]));
  }
  return out;
}

template <class A>
std::vector<double> at_cell(const A& a, int i) { return {static_cast<double>(a(i))}; }

void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& label) {
  // A failed ASSERT leaves only this helper, not the test that called it. It keeps the loop below
  // from reading past the shorter list.
  ASSERT_EQ(got.size(), want.size()) << label;
  // The tolerance grows with the value: near 25000 it is about 0.025, well below the 0.125 between
  // neighbouring faces, so a value from the wrong face of the cell still fails.
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6 * (1 + std::abs(want[k]))) << label << " " << k;
}

// The expected flow block of cell i, label by label.
std::vector<std::pair<std::string, std::vector<double>>> expected_flow(const Model& m, int i) {
  const auto& g = m.geo;
  const auto& f = m.flow;
  // The cell's own face count sets the length of the face and neighbour lists, not the larger
  // count the arrays are allocated for.
  const int nf = g.ncface(i);
  auto face = [&](const auto& a) { std::vector<double> v; for (int k = 1; k <= nf; ++k) v.push_back(a(k, i)); return v; };
  // Takes the value in the cell across each face, in face order, so the cell numbers held in
  // cell2cell must lie within the array.
  auto nb = [&](const auto& a) { std::vector<double> v; for (int k = 1; k <= nf; ++k) v.push_back(a(g.cell2cell(k, i))); return v; };
  std::vector<double> ids;
  for (int k = 1; k <= nf; ++k) ids.push_back(g.cell2cell(k, i));
  // The order here is the order of the dump, since entries are matched by position. The Cartesian
  // test also compares the labels character for character, so they must stay exactly as printed.
  return {{"iwet(i),iwet1(i)", {double(f.iwet(i)), double(f.iwet1(i))}},
          {"u(i),v(i),uv(i),u1(i),v1(i)", {f.u(i), f.v(i), f.uv(i), f.u1(i), f.v1(i)}},
          {"zb(i),p(i)*gravinv,pp(i),h(i),h1(i)", {g.zb(i), f.p(i) * f.gravinv, f.pp(i), f.h(i), f.h1(i)}},
          {"cell2cell(1:ncface(i),i)", ids},
          {"iwet(cell2cell(1:ncface(i),i))", nb(f.iwet)},
          {"pp(cell2cell(1:ncface(i),i)", nb(f.pp)},
          {"h(cell2cell(1:ncface(i),i)", nb(f.h)},
          {"p(cell2cell(1:ncface(i),i)", nb(f.p)},
          {"(flux(k,i),k=1,ncface(i))", face(f.flux)},
          {"(acoef(k,i),k=1,ncface(i))", face(f.acoef)},
          {"(hk(k,i),k=1,ncface(i))", face(f.hk)},
          {"(dsxy(k,i),k=1,ncface(i))", face(g.dsxy)},
          {"(visk(k,i),k=1,ncface(i))", face(f.visk)},
          {"su(i),sp(i)", {f.su(i), f.sp(i)}},
          {"cfrict(i)", {m.fric.cfrict(i)}},
          {"vis(i),uelwc(i)", {f.vis(i), m.fric.uelwc(i)}},
          {"dpx(i),dpy(i)", {f.dpx(i), f.dpy(i)}},
          {"dppx(i),dppy(i)", {f.dppx(i), f.dppy(i)}},
          {"dux(i),duy(i),dvx(i),dvy(i)", {f.dux(i), f.duy(i), f.dvx(i), f.dvy(i)}}};
}

}  // namespace

TEST(DiagPrintVar, CartesianPressureDumpReadsBackFromTheLog) {
  LoggedModel lm;
  Model& m = lm.m;
  zeb::testgrids::cartesian_block(m);
  fill_state(m, 1);
  // With run mode 2 the dump is expected to end after the flow block; the mesh test uses 3 to get
  // sediment and waves as well.
  m.run.runmode = 2;
  const int i = 6;
  Outcome o = run_capturing([&] { DIAG_PRINT_VAR(m, i, 1); });
  EXPECT_FALSE(o.stopped);
  EXPECT_EQ(o.console, lm.log());  // the log gains exactly the console's lines
  const auto lines = lines_of(lm.log());
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " ERROR in solving the pressure equation");
  EXPECT_EQ(lines[2].rfind(" Flow Iteration:", 0), 0u);
  // The heading is 16 characters long, so the rest of the line holds just the number.
  EXPECT_EQ(read_values(lines[2].substr(16)), std::vector<double>{7});
  EXPECT_EQ(read_values(lines[3].substr(9)), std::vector<double>{double(m.geo.mapact2full(i))});
  ASSERT_EQ(lines[4].rfind(" Global Coordinates: ", 0), 0u);
  expect_near(read_values(lines[4].substr(21)), {m.geo.xglob(i), m.geo.yglob(i)}, "coordinates");
  ASSERT_EQ(lines[5].rfind("  i: ", 0), 0u);
  // Both indices share one line, so it is cut at the second label; each part then holds a single
  // number.
  const size_t j_at = lines[5].find(", j: ");
  ASSERT_NE(j_at, std::string::npos);
  EXPECT_EQ(read_values(lines[5].substr(5, j_at - 5)), std::vector<double>{double(m.geo.icell(i))});
  EXPECT_EQ(read_values(lines[5].substr(j_at + 5)), std::vector<double>{double(m.geo.jcell(i))});
  // Six heading lines come first: blank, equation, iteration, cell number, coordinates and grid
  // indices.
  const auto got = pairs_after(lines, 6);
  const auto want = expected_flow(m, i);
  ASSERT_EQ(got.size(), 19u);  // the flow block only: no sediment, no waves
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].first, want[k].first);
    expect_near(got[k].second, want[k].second, want[k].first);
  }
  EXPECT_EQ(got[3].second.size(), 4u);  // four faces
}

TEST(DiagPrintVar, EquationLinesByCode) {
  struct Case { int code; const char* line; };
  // A null line means that no equation is named for that code, and the iteration heading then
  // follows the blank line directly.
  const Case cases[] = {{0, nullptr}, {2, " ERROR in solving the U-momentum equation"},
                        {3, " ERROR in solving the V-momentum equation"}, {5, " ERROR in solving the salinity transport equation"},
                        {6, " ERROR in solving the temperature transfer equation"}, {7, nullptr}};
  for (const auto& c : cases) {
    // A new model for each code keeps the dumps apart, so the first lines belong to the case at
    // hand.
    LoggedModel lm;
    zeb::testgrids::rectilinear(lm.m);
    fill_state(lm.m, 1);
    lm.m.run.runmode = 2;
    run_capturing([&] { DIAG_PRINT_VAR(lm.m, 2, c.code); });
    const auto lines = lines_of(lm.log());
    EXPECT_EQ(lines[0], "");
    if (c.line) EXPECT_EQ(lines[1], c.line);
    else EXPECT_EQ(lines[1].rfind(" Flow Iteration:", 0), 0u) << c.code;
  }
}

TEST(DiagPrintVar, MeshSedimentAndWaveBlocks) {
  for (int nsed : {3, 1}) {
    LoggedModel lm;
    Model& m = lm.m;
    zeb::testgrids::mixed_mesh(m);
    fill_state(m, nsed);
    m.sed.singlesize = nsed == 1;
    m.run.runmode = 3;
    // The search ends only at a cell with three faces, so the mesh must contain one.
    int i = 1;
    while (m.geo.ncface(i) != 3) ++i;  // a triangle
    Outcome o = run_capturing([&] { DIAG_PRINT_VAR(m, i, 4); });
    EXPECT_EQ(o.console, lm.log());
    const auto lines = lines_of(lm.log());
    ASSERT_EQ(lines[4].rfind(" Global Coordinates: ", 0), 0u);
    expect_near(read_values(lines[4].substr(21)), {m.geo.x(i), m.geo.y(i)}, "local coordinates");
    EXPECT_EQ(lines[5], " iwet(i),iwet1(i)");  // no index line on a mesh
    // The pairs start one line earlier than on the Cartesian grid because the index line is
    // absent.
    const auto got = pairs_after(lines, 5);
    const auto flow = expected_flow(m, i);
    for (size_t k = 0; k < flow.size(); ++k) expect_near(got[k].second, flow[k].second, flow[k].first);
    EXPECT_EQ(got[9].second.size(), 3u);  // three faces
    const auto& s = m.sed;
    std::vector<std::pair<std::string, std::vector<double>>> sed;
    auto cls = [&](const auto& a) { std::vector<double> v; for (int k = 1; k <= nsed; ++k) v.push_back(a(i, k)); return v; };
    // One size class gives a short block of 5 entries, several give 17 entries with a value per
    // class on most lines.
    if (nsed == 1) {
      sed = {{"alphat(i),dzb(i)", {s.alphat(i), s.dzb(i)}},
             {"wsfall(1),varsigma(i,1),Sb(i,1)", {s.wsfall(1), s.varsigma(i, 1), s.Sb(i, 1)}},
             {"btk(i,1),btk1(i,1)", {s.btk(i, 1), s.btk1(i, 1)}},
             {"CtstarP(i,1),Ctkstar(i,1)", {s.CtstarP(i, 1), s.Ctkstar(i, 1)}},
             {"Ctk(i,1),Ctk1(i,1)", {s.Ctk(i, 1), s.Ctk1(i, 1)}}};
    } else {
      std::vector<double> fall, l1, l2;
      // The two layers of pbk are gathered by hand because cls passes only a cell and a class.
      for (int k = 1; k <= nsed; ++k) { fall.push_back(s.wsfall(k)); l1.push_back(s.pbk(i, k, 1)); l2.push_back(s.pbk(i, k, 2)); }
      sed = {{"alphat(i)", {s.alphat(i)}}, {"(wsfall(ks),ks=1,nsed)", fall}, {"(Sb(i,ks),ks=1,nsed)", cls(s.Sb)},
             {"(varsigma(i,ks),ks=1,nsed)", cls(s.varsigma)}, {"(CtstarP(i,ks),ks=1,nsed)", cls(s.CtstarP)},
             {"(btk(i,ks),ks=1,nsed)", cls(s.btk)}, {"(btk1(i,ks),ks=1,nsed)", cls(s.btk1)},
             {"(Ctk(i,ks),ks=1,nsed)", cls(s.Ctk)}, {"(Ctk1(i,ks),ks=1,nsed)", cls(s.Ctk1)}, {"dzb(i)", {s.dzb(i)}},
             {"(dzbk(i,ks),ks=1,nsed)", cls(s.dzbk)}, {"(pbk(i,ks,1),ks=1,nsed)", l1}, {"(pbk(i,ks,2),ks=1,nsed)", l2},
             {"(pbk1(i,ks),ks=1,nsed)", cls(s.pbk1)}, {"db(i,1),db1(i,1)", {s.db(i, 1), s.db1(i, 1)}},
             {"db(i,2),db1(i,2)", {s.db(i, 2), s.db1(i, 2)}}, {"(rsk(i,ks),ks=1,nsed)", cls(s.rsk)}};
    }
    const auto& w = m.wave;
    const std::vector<std::pair<std::string, std::vector<double>>> waves = {
        {"Whgt(i),Wper(i),Wlen(i)", {w.Whgt(i), w.Wper(i), w.Wlen(i)}},
        {"wavestrx(i),wavestry(i)", {w.wavestrx(i), w.wavestry(i)}},
        {"wunitx(i),wunity(i)", {w.wunitx(i), w.wunity(i)}},
        {"Worb(i),Worbrep(i)", {w.Worb(i), w.Worbrep(i)}},
        {"us(i),vs(i)", {m.flow.us(i), m.flow.vs(i)}}};
    // For three classes this is 19 + 17 + 5 = 41 entries, for one class 19 + 5 + 5 = 29.
    ASSERT_EQ(got.size(), flow.size() + sed.size() + waves.size()) << nsed;
    // Continues behind the flow entries, with the sediment block before the wave block.
    size_t k = flow.size();
    for (const auto& block : {sed, waves})
      for (const auto& [label, values] : block) {
        EXPECT_EQ(got[k].first, label);
        expect_near(got[k].second, values, label);
        ++k;
      }
    // pairs_after skips this heading, so it is looked up in the raw lines.
    const auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" Sediment Iteration:", 0) == 0; });
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(read_values(it->substr(20)), std::vector<double>{7});
  }
}

TEST(DiagPrintVar, DumpsFromWorkerThreadsDoNotInterleaveAndAHeldLogStaysOpen) {
  LoggedModel lm;
  Model& m = lm.m;
  zeb::testgrids::cartesian_block(m);
  fill_state(m, 1);
  m.run.runmode = 2;
  // The log is held open across all dumps; the check after the loop shows that no dump closed it.
  ASSERT_TRUE(m.log.hold(m.run.dgfile));
  run_capturing([&] {
#pragma omp parallel for num_threads(4) schedule(static)
    for (int i = 1; i <= 8; ++i) DIAG_PRINT_VAR(m, i, 1);
  });
  EXPECT_TRUE(m.log.is_open(m.run.dgfile));
  m.log.release();
  const auto lines = lines_of(lm.log());
  // Eight dumps of 6 heading and 38 flow lines each, one after the other.
  ASSERT_EQ(lines.size(), 8u * 44u);
  std::set<int> cells;
  for (size_t d = 0; d < 8; ++d) {
    const size_t at = d * 44;
    EXPECT_EQ(lines[at], "");
    EXPECT_EQ(lines[at + 1], " ERROR in solving the pressure equation");
    // The threads may finish in any order, so the cell is recovered from the number printed in the
    // dump, not from the dump's position.
    const int id = static_cast<int>(read_values(lines[at + 3].substr(9)).at(0));
    int i = 1;
    while (m.geo.mapact2full(i) != id) ++i;
    // The set drops repeats, so a final size of 8 proves that each dump was for a different cell.
    cells.insert(i);
    // Only this dump's 44 lines are passed on; otherwise the pairing would run into the next dump.
    // The 38 lines after the heading make 19 pairs.
    const auto got = pairs_after(std::vector<std::string>(lines.begin() + at, lines.begin() + at + 44), 6);
    const auto want = expected_flow(m, i);
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) expect_near(got[k].second, want[k].second, want[k].first);
  }
  EXPECT_EQ(cells.size(), 8u);
}
