// What a run carries from step to step beyond its fields of level, current
// and concentration, kept in the hot-start state so that a continued run
// goes on as the uninterrupted one would.  The KOVA form is here; the DEK
// ASCII form (hot_carry_sup.cpp) keeps the same datasets and groups.
//
// Datasets (KOVA: path <path><name>, one step at the state's time):
//   Flux1 ... FluxN      flux of face slot k of every cell: the next step's
//                        first convection coefficients use them         m^3/s
//   Water_Pressure_Gradient  (dpx, dpy) of the step's last iteration: the
//                        face levels at walls extrapolate with it, and
//                        the next step's first momentum sources use it  m/s^2
//   Wet                  iwet of the step as 0.0 / 1.0: the next step finds the
//                        cells that have just become wet against them     -
//   Held_Water_Depth     hheld as the next step sees it: h = p/g - zb on wet
//                        cells, the depth held when it dried on dry ones  m
//   Depth                -zb, when dredging moves the bed without sediment
//                        transport (with it, the sediment datasets hold it) m
//   Dredge_Bed_Change    bed change by dredging since the run began       m
//   Total_Load_Correction (one class), Total_Load_Correction_01 ... (several)
//                        btk of each class: the next step's storage term
//                        h C / b of the total load uses it               -
//   Bed_Remainder        what the single-precision bed leaves of the bed
//                        the sediment step holds (zb + remainder)        m
// Groups whose PROPERTIES hold one value per item:
//   <path>Dredge_Operations   Update_Elapsed (1) [s]; per operation Active
//                             (0/1), Source_Position, Total_Dredged,
//                             Total_Placed, Total_Excess [m^3]; per placement
//                             area, operation by operation, Placement_Position
//                             and Placement_Total [m^3]
//   <path>Dummy_Cells         per dummy cell (ncells+1 ... ncellsD, the ghosts
//                             behind open boundaries and walls, which the
//                             datasets of the grid's cells do not hold):
//                             Water_Pressure, Water_Elevation, Water_Depth,
//                             Held_Water_Depth, Velocity_X, Velocity_Y,
//                             Flux1 ... FluxN, Eddy_Viscosity (behind a cell
//                             that has dried, that of its last wet step),
//                             Salinity, Temperature (when transported): the
//                             boundary routines' values,
//                             which the cells' own state does not rebuild
//   <path>Cross_Shore_Strings Velocity_X, Velocity_Y per cell of every
//                             cross-shore string, string by string: the
//                             balance velocities of the strings, which
//                             the next step's acceleration starts from [m/s]
//   <path>Structures          Gate_Open per tide-gate cell (0/1),
//                             Culvert_Discharge per culvert [m^3/s] (the
//                             next step averages with it), Side_Velocities_Doubled (1)
//
// A file written before these were kept starts the run all the same: what
// it lacks takes its cold-start value, named in one warning.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/model.h"
#include "hot_start/hot_carry.h"
#include "hot_start/hot_lib.h"
#include "input/in_kova_lib.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"

namespace zeb {

namespace {

bool bed_moves_by_dredging_alone(const Model& m) { return m.dredge.dredging && !m.sed.sedtrans; }
std::string btk_name(const Model& m, int k) {
  if (m.sed.nsed == 1) return "Total_Load_Correction";
  return std::string("Total_Load_Correction") + (k < 10 ? "_0" : "_") + std::to_string(k);
}
bool btk_carried(const Model& m) { return m.sed.sedtrans && m.sed.btk.allocated() && m.sed.btk1.allocated(); }

bool structures_carry_state(const Model& m) { return m.structs.ntg > 0 || m.structs.ncv > 0 || m.structs.nwr > 0; }

// ---- The KOVA form ----------------------------------------------------------------

// One property array of a group: written only with at least one value.
class PropertyWriter : public HotGroupSink {
 public:
  PropertyWriter(Model& m, const std::string& file, const std::string& group) : m_(m), file_(file), group_(group) {
    int err = 0;
    KV_OPEN_FILE(file, false, fid_, err);
    if (err >= 0) KV_CREATE_GENERIC_GROUP(fid_, group, gid_, err);
    if (err >= 0) KV_CREATE_PROPERTY_GROUP(gid_, pid_, err);
    check(err, "PROPERTIES");
  }
  ~PropertyWriter() override {
    int e = 0;
    if (pid_ >= 0) KV_CLOSE_GROUP(pid_, e);
    if (gid_ >= 0) KV_CLOSE_GROUP(gid_, e);
    if (fid_ >= 0) KV_CLOSE_FILE(fid_, e);
  }
  PropertyWriter(const PropertyWriter&) = delete;
  PropertyWriter& operator=(const PropertyWriter&) = delete;
  void ints(const std::string& name, const std::vector<int>& v) override {
    if (v.empty()) return;
    int err = 0;
    KV_WRITE_PROPERTY_INT(pid_, name, static_cast<int>(v.size()), v.data(), -1, err);
    check(err, name);
  }
  void floats(const std::string& name, const std::vector<float>& v) override {
    if (v.empty()) return;
    int err = 0;
    KV_WRITE_PROPERTY_FLOAT(pid_, name, static_cast<int>(v.size()), v.data(), -1, err);
    check(err, name);
  }

 private:
  void check(int err, const std::string& what) {
    if (err < 0)
      DIAG_PRINT_ERROR(m_, "Could not write the hot-start file: " + file_,
                       "  Group: " + group_ + ", property " + what + " (KOVA status " + std::to_string(err) + ")");
  }
  Model& m_;
  std::string file_, group_;
  hid_t fid_ = -1, gid_ = -1, pid_ = -1;
};

// The property arrays of a group of the file; absent() when the group is not there.
class PropertyReader : public HotGroupSource {
 public:
  PropertyReader(Model& m, const std::string& file, const std::string& group) : m_(m), file_(file), group_(group) {
    int err = 0;
    KV_OPEN_FILE(file, true, fid_, err);
    if (err >= 0) KV_OPEN_GROUP(fid_, group, gid_, err);
    if (err >= 0) KV_OPEN_PROPERTY_GROUP(gid_, pid_, err);
    if (err < 0) pid_ = -1;
  }
  ~PropertyReader() override {
    int e = 0;
    if (pid_ >= 0) KV_CLOSE_GROUP(pid_, e);
    if (gid_ >= 0) KV_CLOSE_GROUP(gid_, e);
    if (fid_ >= 0) KV_CLOSE_FILE(fid_, e);
  }
  PropertyReader(const PropertyReader&) = delete;
  PropertyReader& operator=(const PropertyReader&) = delete;
  bool absent() const { return pid_ < 0; }
  std::vector<int> ints(const std::string& name, int n) override {
    std::vector<int> v(static_cast<std::size_t>(n));
    if (n > 0 && size_of(name, n)) {
      int err = 0;
      KV_READ_PROPERTY_INT(pid_, name, n, v.data(), err);
      if (err < 0) fail(name, "cannot be read as integers");
    }
    return v;
  }
  std::vector<float> floats(const std::string& name, int n) override {
    std::vector<float> v(static_cast<std::size_t>(n));
    if (n > 0 && size_of(name, n)) {
      int err = 0;
      KV_READ_PROPERTY_FLOAT(pid_, name, n, v.data(), err);
      if (err < 0) fail(name, "cannot be read as reals");
      // The state of a run is finite, as the text form's reader requires too.
      for (std::size_t k = 0; k < v.size(); ++k)
        if (!std::isfinite(v[k]))
          fail(name, "holds a value that is not a finite number (value " + std::to_string(k + 1) + ": " +
                         in_number_text(v[k]) + ")");
    }
    return v;
  }
  [[noreturn]] void refuse(const std::string& name, const std::string& what, int item = 0) override {
    fail(name, what + (item > 0 ? " (value " + std::to_string(item) + ")" : std::string()));
  }

 private:
  bool size_of(const std::string& name, int n) {
    int have = 0, err = 0;
    KV_GET_PROPERTY_NUMBER(pid_, name, have, err);
    if (err < 0) fail(name, "is missing");
    if (have != n)
      fail(name, "holds " + std::to_string(have) + " values where this run's cards give " + std::to_string(n));
    return true;
  }
  [[noreturn]] void fail(const std::string& name, const std::string& what) {
    DIAG_PRINT_ERROR(m_, "The hot-start file does not fit this run: " + file_,
                     "  " + group_ + "/PROPERTIES/" + name + " " + what + ".");
  }
  Model& m_;
  std::string file_, group_;
  hid_t fid_ = -1, gid_ = -1, pid_ = -1;
};

class KovaSink : public HotCarrySink {
 public:
  KovaSink(Model& m, const std::string& file, const std::string& path, float t) : m_(m), file_(file), path_(path), t_(t) {}
  void field(const std::string& name, const Array<float>& values, const std::string& units) override {
    WRITESCALH5(m_, file_, path_, name, values, units, t_, 1);
  }
  void vector(const std::string& name, const Array<float>& x, const Array<float>& y, const std::string& units) override {
    WRITEVECH5(m_, file_, path_, name, x, y, units, t_, 1);
  }
  std::unique_ptr<HotGroupSink> group(const std::string& name) override {
    return std::make_unique<PropertyWriter>(m_, file_, path_ + name);
  }

 private:
  Model& m_;
  std::string file_, path_;
  float t_;
};

class KovaSource : public HotCarrySource {
 public:
  KovaSource(Model& m, const std::string& file, const std::string& base) : m_(m), file_(file), base_(base) {}
  bool field(const std::string& name, Array<float>& into) override {
    int nsteps = 0, status = -1;
    double reftime = 0.0;
    float time = 0.0f;
    READSCALLASTH5(m_, file_, base_ + name, nsteps, into, reftime, time, status);
    return status >= 0;
  }
  bool vector(const std::string& name, Array<float>& x, Array<float>& y) override {
    int nsteps = 0, status = -1;
    double reftime = 0.0;
    float time = 0.0f;
    READVECLASTH5(m_, file_, base_ + name, nsteps, x, y, reftime, time, status);
    return status >= 0;
  }
  std::unique_ptr<HotGroupSource> group(const std::string& name) override {
    auto r = std::make_unique<PropertyReader>(m_, file_, base_ + name);
    if (r->absent()) return nullptr;
    return r;
  }
  std::string where(const std::string& name) const override { return base_ + name; }
  bool wet_read() const override { return m_.hot.hotwetread; }
  bool flux_read() const override { return m_.hot.hotfluxread; }

 private:
  Model& m_;
  std::string file_, base_;
};

// ---- The state ----------------------------------------------------------------------

void write_dredge_state(Model& m, HotGroupSink& w) {
  const auto& dr = m.dredge;
  std::vector<int> active, spos, ppos;
  std::vector<float> dredged, placed, excess, ptot;
  for (const auto& op : dr.dredge_operations) {
    active.push_back(op.active ? 1 : 0);
    spos.push_back(op.src_ipos);
    dredged.push_back(op.tot_dredged);
    placed.push_back(op.tot_placed);
    excess.push_back(op.tot_excess);
    for (const auto& a : op.pa) {
      ppos.push_back(a.pa_ipos);
      ptot.push_back(a.pa_tot_placed);
    }
  }
  w.floats("Update_Elapsed", {dr.dredge_elapsed});
  w.ints("Active", active);
  w.ints("Source_Position", spos);
  w.floats("Total_Dredged", dredged);
  w.floats("Total_Placed", placed);
  w.floats("Total_Excess", excess);
  w.ints("Placement_Position", ppos);
  w.floats("Placement_Total", ptot);
}

// A switch of the state is 0 (off) or 1 (on).
void switches(HotGroupSource& r, const char* name, const std::vector<int>& v) {
  for (std::size_t k = 0; k < v.size(); ++k)
    if (v[k] != 0 && v[k] != 1)
      r.refuse(name, "holds " + std::to_string(v[k]) + " where 0 or 1 is expected", static_cast<int>(k) + 1);
}

void read_dredge_state(Model& m, HotGroupSource& r) {
  auto& dr = m.dredge;
  const int nops = static_cast<int>(dr.dredge_operations.size());
  int nareas = 0;
  for (const auto& op : dr.dredge_operations) nareas += static_cast<int>(op.pa.size());
  const auto elapsed = r.floats("Update_Elapsed", 1);
  const auto active = r.ints("Active", nops);
  const auto spos = r.ints("Source_Position", nops);
  const auto dredged = r.floats("Total_Dredged", nops);
  const auto placed = r.floats("Total_Placed", nops);
  const auto excess = r.floats("Total_Excess", nops);
  const auto ppos = r.ints("Placement_Position", nareas);
  const auto ptot = r.floats("Placement_Total", nareas);
  // The positions index the cells of the source and placement areas (a
  // placement area that is not filled in order keeps 0).
  auto position = [&r](const char* name, int p, int least, int most, std::size_t item) {
    if (p < least || p > most)
      r.refuse(name, "holds the position " + std::to_string(p) + ", outside " + std::to_string(least) + " ... " +
                         std::to_string(most), static_cast<int>(item) + 1);
  };
  std::size_t a = 0;
  for (std::size_t k = 0; k < dr.dredge_operations.size(); ++k) {
    const auto& op = dr.dredge_operations[k];
    position("Source_Position", spos[k], 1, std::max(1, static_cast<int>(op.src_cell.size())), k);
    for (const auto& pa : op.pa) {
      position("Placement_Position", ppos[a], 0, pa.pa_ncells + 1, a);
      ++a;
    }
  }
  switches(r, "Active", active);
  dr.dredge_elapsed = elapsed[0];
  a = 0;
  for (std::size_t k = 0; k < dr.dredge_operations.size(); ++k) {
    auto& op = dr.dredge_operations[k];
    op.active = active[k] != 0;
    op.src_ipos = spos[k];
    op.tot_dredged = dredged[k];
    op.tot_placed = placed[k];
    op.tot_excess = excess[k];
    for (auto& pa : op.pa) {
      pa.pa_ipos = ppos[a];
      pa.pa_tot_placed = ptot[a];
      ++a;
    }
  }
}

void write_structure_state(Model& m, HotGroupSink& w) {
  const auto& s = m.structs;
  std::vector<int> open;
  const int ngc = s.ntg > 0 ? s.tg.tgstart(s.ntg) : 0;
  for (int j = 1; j <= ngc; ++j) open.push_back(s.tg.tgopen(j));
  std::vector<float> q;
  for (int c = 1; c <= s.ncv; ++c) q.push_back(s.cv.cv_q(c));
  w.ints("Gate_Open", open);
  w.floats("Culvert_Discharge", q);
  w.ints("Side_Velocities_Doubled", {s.velbnd_doubled ? 1 : 0});
}

void read_structure_state(Model& m, HotGroupSource& r) {
  auto& s = m.structs;
  auto& hot = m.hot;
  const int ngc = s.ntg > 0 ? s.tg.tgstart(s.ntg) : 0;
  const auto open = r.ints("Gate_Open", ngc);
  const auto q = r.floats("Culvert_Discharge", s.ncv);
  const auto doubled = r.ints("Side_Velocities_Doubled", 1);
  switches(r, "Gate_Open", open);
  switches(r, "Side_Velocities_Doubled", doubled);
  hot.hotgateopen = open;
  for (int c = 1; c <= s.ncv; ++c) s.cv.cv_q(c) = q[static_cast<std::size_t>(c - 1)];
  s.velbnd_doubled = doubled[0] != 0;
  hot.hotsidedoubled = s.velbnd_doubled;
}

// The fields of the dummy cells a hot start keeps, each with its value at a cell.
struct DummyField {
  std::string name;
  std::function<float&(int)> at;
};
std::vector<DummyField> dummy_fields(Model& m) {
  auto& flow = m.flow;
  std::vector<DummyField> f = {
      {"Water_Pressure", [&flow](int i) -> float& { return flow.p(i); }},
      {"Water_Elevation", [&flow](int i) -> float& { return flow.eta(i); }},
      {"Water_Depth", [&flow](int i) -> float& { return flow.h(i); }},
      {"Held_Water_Depth", [&flow](int i) -> float& { return flow.hheld(i); }},
      {"Velocity_X", [&flow](int i) -> float& { return flow.u(i); }},
      {"Velocity_Y", [&flow](int i) -> float& { return flow.v(i); }},
  };
  for (int k = 1; k <= m.geo.nmaxfaces; ++k)
    f.push_back({"Flux" + std::to_string(k), [&flow, k](int i) -> float& { return flow.flux(k, i); }});
  // Behind a cell that has dried, the eddy viscosity keeps the value of the
  // cell's last wet step, and a cell that becomes wet averages it in.
  if (flow.vis.allocated())
    f.push_back({"Eddy_Viscosity", [&flow](int i) -> float& { return flow.vis(i); }});
  if (m.sal.saltrans && m.sal.sal.allocated())
    f.push_back({"Salinity", [&m](int i) -> float& { return m.sal.sal(i); }});
  if (m.heat.heattrans && m.heat.heat.allocated())
    f.push_back({"Temperature", [&m](int i) -> float& { return m.heat.heat(i); }});
  return f;
}

bool has_dummy_cells(const Model& m) { return m.geo.ncellsD > m.geo.ncells; }

int cross_shore_cells(const Model& m) {
  int n = 0;
  for (const auto& r : m.bnd.bnd_cs) n += r.ncells;
  return n;
}

void write_cross_shore_state(Model& m, HotGroupSink& w) {
  std::vector<float> u, v;
  for (const auto& r : m.bnd.bnd_cs)
    for (int j = 1; j <= r.ncells; ++j) {
      u.push_back(r.xsu(j));
      v.push_back(r.xsv(j));
    }
  w.floats("Velocity_X", u);
  w.floats("Velocity_Y", v);
}

void read_cross_shore_state(Model& m, HotGroupSource& r) {
  auto& hot = m.hot;
  const int n = cross_shore_cells(m);
  hot.hotxsu = r.floats("Velocity_X", n);
  hot.hotxsv = r.floats("Velocity_Y", n);
}

void write_dummy_cells(Model& m, HotGroupSink& w) {
  const auto& geo = m.geo;
  const auto& flow = m.flow;
  std::vector<float> v;
  for (auto& f : dummy_fields(m)) {
    v.clear();
    for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i) v.push_back(f.at(i));
    // The held water as the next step sees it, as in Held_Water_Depth.
    if (f.name == "Held_Water_Depth")
      for (int i = geo.ncells + 1; i <= geo.ncellsD; ++i)
        if (flow.iwet(i) == 1) v[static_cast<std::size_t>(i - geo.ncells - 1)] = flow.p(i) * flow.gravinv - geo.zb(i);
    w.floats(f.name, v);
  }
}

void read_dummy_cells(Model& m, HotGroupSource& r) {
  auto& hot = m.hot;
  const int nd = m.geo.ncellsD - m.geo.ncells;
  hot.hotdummy.clear();
  for (const auto& f : dummy_fields(m)) hot.hotdummy.push_back(r.floats(f.name, nd));
}

}  // namespace

void hot_write_carried(Model& m, HotCarrySink& sink) {
  const auto& flow = m.flow;
  const auto& geo = m.geo;
  const int n = geo.ncellsD;
  Array<float> work(n);
  for (int i = 1; i <= n; ++i) work(i) = static_cast<float>(flow.iwet(i));
  sink.field("Wet", work, "none");
  sink.vector("Water_Pressure_Gradient", flow.dpx, flow.dpy, "m/s^2");
  for (int k = 1; k <= geo.nmaxfaces; ++k) {
    for (int i = 1; i <= n; ++i) work(i) = flow.flux(k, i);
    sink.field("Flux" + std::to_string(k), work, "m^3/s");
  }
  // The water held as the next step sees it: the move to the new time level
  // gives every wet cell its depth.
  for (int i = 1; i <= n; ++i) work(i) = flow.iwet(i) == 1 ? flow.p(i) * flow.gravinv - geo.zb(i) : flow.hheld(i);
  sink.field("Held_Water_Depth", work, "m");
  if (bed_moves_by_dredging_alone(m)) {
    for (int i = 1; i <= n; ++i) work(i) = -geo.zb(i);
    sink.field("Depth", work, "m");
  }
  if (m.dredge.dredging) {
    for (int i = 1; i <= n; ++i) work(i) = static_cast<float>(m.dredge.dredge_dzb(i));
    sink.field("Dredge_Bed_Change", work, "m");
    write_dredge_state(m, *sink.group("Dredge_Operations"));
  }
  if (btk_carried(m))
    for (int k = 1; k <= m.sed.nsed; ++k) {
      for (int i = 1; i <= n; ++i) work(i) = m.sed.btk(i, k);
      sink.field(btk_name(m, k), work, "none");
    }
  if (m.sed.sedtrans && m.sed.zbrem.allocated()) {
    for (int i = 1; i <= n; ++i) work(i) = static_cast<float>(m.sed.zbrem(i));
    sink.field("Bed_Remainder", work, "m");
  }
  if (structures_carry_state(m)) write_structure_state(m, *sink.group("Structures"));
  if (cross_shore_cells(m) > 0) write_cross_shore_state(m, *sink.group("Cross_Shore_Strings"));
  if (has_dummy_cells(m)) write_dummy_cells(m, *sink.group("Dummy_Cells"));
}

void hot_write_kova_carried(Model& m, const std::string& file, const std::string& path, float t) {
  KovaSink sink(m, file, path, t);
  hot_write_carried(m, sink);
}

void hot_read_carried(Model& m, HotCarrySource& src, const std::string& file) {
  auto& hot = m.hot;
  auto& geo = m.geo;
  const int n = geo.ncellsD;
  std::vector<std::string> missing;
  auto read = [&](const std::string& name, Array<float>& into) {
    const bool found = src.field(name, into);
    if (!found) missing.push_back(src.where(name));
    else DIAG_PRINT_MESSAGE(m, "Read " + name + ": " + src.where(name));
    return found;
  };
  // A group of the state, read by `get` when there.
  auto group = [&](const std::string& name, const std::function<void(HotGroupSource&)>& get) {
    auto g = src.group(name);
    if (!g) {
      missing.push_back(src.where(name));
      return;
    }
    get(*g);
    DIAG_PRINT_MESSAGE(m, "Read " + name + ": " + src.where(name));
  };

  if (!src.wet_read()) missing.push_back(src.where("Wet"));
  if (!src.flux_read()) missing.push_back(src.where("Flux1"));
  hot.hotdpx.allocate(n);
  hot.hotdpy.allocate(n);
  if (!src.vector("Water_Pressure_Gradient", hot.hotdpx, hot.hotdpy)) {
    missing.push_back(src.where("Water_Pressure_Gradient"));
    hot.hotdpx.deallocate();
    hot.hotdpy.deallocate();
  }
  hot.hotheld.allocate(n);
  hot.hotheldread = read("Held_Water_Depth", hot.hotheld);
  if (!hot.hotheldread) hot.hotheld.deallocate();

  Array<float> work(n);
  if (bed_moves_by_dredging_alone(m)) {
    for (int i = 1; i <= n; ++i) work(i) = -geo.zb(i);
    if (read("Depth", work))
      for (int i = 1; i <= geo.ncells; ++i) geo.zb(i) = -work(i);
  }
  if (m.dredge.dredging) {
    for (int i = 1; i <= n; ++i) work(i) = 0.0f;
    if (read("Dredge_Bed_Change", work))
      for (int i = 1; i <= geo.ncells; ++i) m.dredge.dredge_dzb(i) = work(i);
    group("Dredge_Operations", [&m](HotGroupSource& g) { read_dredge_state(m, g); });
  }
  // The correction factors become the previous level's in the start state.
  hot.hotbtkread = false;
  if (btk_carried(m)) {
    auto& sed = m.sed;
    bool all = true;
    for (int k = 1; k <= sed.nsed && all; ++k) {
      for (int i = 1; i <= n; ++i) work(i) = sed.btk(i, k);
      all = read(btk_name(m, k), work);
      if (all)
        for (int i = 1; i <= n; ++i) {
          sed.btk(i, k) = work(i);
          if (sed.btk2.allocated()) sed.btk2(i, k) = work(i);
        }
    }
    hot.hotbtkread = all;
  }
  if (m.sed.sedtrans && m.sed.zbrem.allocated()) {
    for (int i = 1; i <= n; ++i) work(i) = 0.0f;
    if (read("Bed_Remainder", work))
      for (int i = 1; i <= geo.ncells; ++i) m.sed.zbrem(i) = work(i);
  }
  hot.hotgateopen.clear();
  if (structures_carry_state(m)) group("Structures", [&m](HotGroupSource& g) { read_structure_state(m, g); });
  hot.hotxsu.clear();
  hot.hotxsv.clear();
  if (cross_shore_cells(m) > 0)
    group("Cross_Shore_Strings", [&m](HotGroupSource& g) { read_cross_shore_state(m, g); });
  hot.hotdummy.clear();
  if (has_dummy_cells(m)) group("Dummy_Cells", [&m](HotGroupSource& g) { read_dummy_cells(m, g); });
  if (!missing.empty()) {
    // The names, a few to a line, within the eight lines of one message.
    std::vector<std::string> lines{"The hot-start file keeps less than this run carries: " + file,
                                   "  Not in the file, started as in a cold start:"};
    for (const auto& s : missing) {
      if (lines.size() == 2 || lines.back().size() + s.size() > 100) lines.push_back("   ");
      lines.back() += " " + s;
    }
    DiagLines text{};
    for (std::size_t k = 0; k < lines.size() && k < text.size(); ++k) text[k] = lines[k];
    diag_warning(m, text, std::min(lines.size(), text.size()));
  }
}

void hot_read_kova_carried(Model& m, const std::string& file, const std::string& base) {
  KovaSource src(m, file, base);
  hot_read_carried(m, src, file);
}

void hot_restore_dummy_cells(Model& m) {
  auto& hot = m.hot;
  if (hot.hotdummy.empty()) return;
  const int nc = m.geo.ncells;
  auto fields = dummy_fields(m);
  for (std::size_t j = 0; j < fields.size() && j < hot.hotdummy.size(); ++j)
    for (int i = nc + 1; i <= m.geo.ncellsD; ++i) fields[j].at(i) = hot.hotdummy[j][static_cast<std::size_t>(i - nc - 1)];
}

void hot_restore_cross_shore(Model& m) {
  auto& hot = m.hot;
  if (hot.hotxsu.empty()) return;
  std::size_t k = 0;
  for (auto& r : m.bnd.bnd_cs)
    for (int j = 1; j <= r.ncells; ++j, ++k) {
      r.xsu(j) = hot.hotxsu[k];
      r.xsv(j) = hot.hotxsv[k];
    }
}

void hot_restore_carried(Model& m) {
  auto& hot = m.hot;
  auto& flow = m.flow;
  if (hot.hotheldread)
    for (int i = 1; i <= m.geo.ncellsD; ++i) flow.hheld(i) = hot.hotheld(i);
  hot_restore_dummy_cells(m);
  hot.hotdummy.clear();
  auto& s = m.structs;
  if (!hot.hotgateopen.empty())
    for (int j = 1; j <= s.tg.tgstart(s.ntg); ++j) s.tg.tgopen(j) = hot.hotgateopen[static_cast<std::size_t>(j - 1)];
  hot.hotheld.deallocate();
  hot.hotgateopen.clear();
  hot.hotxsu.clear();
  hot.hotxsv.clear();
  hot.hotwet.deallocate();
}

void hot_restore_gradient(Model& m, bool release) {
  auto& hot = m.hot;
  if (hot.hotdpx.allocated())
    for (int i = 1; i <= m.geo.ncellsD; ++i) {
      m.flow.dpx(i) = hot.hotdpx(i);
      m.flow.dpy(i) = hot.hotdpy(i);
    }
  if (!release) return;
  hot.hotdpx.deallocate();
  hot.hotdpy.deallocate();
}

}  // namespace zeb
