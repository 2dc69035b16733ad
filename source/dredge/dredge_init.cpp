// Dredge set-up: the card description of every operation turned into the
// working form of the update cycle.
//
//   source cells      dataset value > 1e-20 selects a cell; the value is its
//                     target depth [m, down]; SPECIFIED CELL orders the cells
//                     by distance from the start cell, SHALLOW keeps them in
//                     cell order
//   placement cells   likewise, each with its limit depth (dredge_limit_depth)
//                     and the area's plan area sum(dx dy)
//   units             rate m^3/day -> m^3/s (/ 86400), interval min -> s (* 60)
//   reports           with OUTPUT_DREDGE_DIAGNOSTICS ON, DredgeDetailsOpNum_<k>.csv
//                     beside the card file, opened with its header line and kept
//                     open for the rows of the update cycle
//
// Area datasets are KOVA scalar datasets (step 1, one value per full-grid
// cell) or per-cell text files (one value per full-grid cell, brought onto
// the active cells).  On a mesh the full grid is the nodes: KOVA values come
// onto the cells as the mean of their nodes, as text values do.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "dredge/dredge_lib.h"
#include "geospatial/geo_io.h"
#include "input/in_full_grid.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr float kSelect = 1.0e-20f;  // a dataset value above this selects its cell

// The trace file, open for appending while the set-up runs.
class Trace {
 public:
  Trace(Model& m, bool on) {
    if (!on) return;
    file_ = dredge_trace_file(m);
    f_ = std::fopen(setup_file(m, file_, true).c_str(), "a");
    if (f_ == nullptr) DIAG_PRINT_ERROR(m, "Could not open file: ", file_);
  }
  ~Trace() {
    if (f_ != nullptr) std::fclose(f_);
  }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  bool on() const { return f_ != nullptr; }
  void line(const std::string& s) {
    if (f_ != nullptr) std::fprintf(f_, "%s\n", s.c_str());
  }
  void close(Model& m) {
    if (f_ == nullptr) return;
    const bool bad = std::ferror(f_) != 0;
    const int rc = std::fclose(f_);
    f_ = nullptr;
    if (rc != 0 || bad) DIAG_PRINT_ERROR(m, "Could not write file: ", file_);
  }

 private:
  std::string file_;
  std::FILE* f_ = nullptr;
};

std::string ld(int v) { return list_directed(v); }
std::string ld(float v) { return list_directed(v); }

// The cells a dataset selects, in increasing order of the cells examined.
struct Selection {
  std::vector<int> cell;    // active ids
  std::vector<float> value; // dataset values [m]
  std::vector<int> index;   // dataset index of each (full-grid id, or active id)
};

// An open KOVA file and group, closed on the way out also when the run stops.
struct KovaHandles {
  hid_t fid = -1, gid = -1;
  ~KovaHandles() {
    int st = 0;
    if (gid >= 0) KV_CLOSE_GROUP(gid, st);
    if (fid >= 0) KV_CLOSE_FILE(fid, st);
  }
};

[[noreturn]] void kova_failure(Model& m, const std::string& what, const std::string& file, const std::string& path,
                               int status) {
  DIAG_PRINT_ERROR(m, what, "  File: " + std::string(rtrim(file)), "  Path: " + std::string(rtrim(path)),
                   "  Status: " + std::to_string(status));
}

// Step 1 of a KOVA dataset: ncellsfull values.  `label` is "dredge" or
// "placement" in the trace lines.
std::vector<float> read_kova(Model& m, const std::string& file, const std::string& path, const std::string& label,
                             Trace& tr) {
  const int nfull = m.geo.ncellsfull;
  KovaHandles h;
  int st = -999;
  KV_OPEN_FILE(std::string(rtrim(file)), true, h.fid, st);
  tr.line(" Internal " + label + " data file number = " + ld(st));
  if (st < 0) {
    h.fid = -1;
    kova_failure(m, "Could not open KOVA file", file, path, st);
  }
  st = -999;
  KV_OPEN_GROUP(h.fid, std::string(rtrim(path)), h.gid, st);
  tr.line(" Internal " + label + " data path number = " + ld(st));
  if (st < 0) {
    h.gid = -1;
    kova_failure(m, "Could not open dataset from", file, path, st);
  }
  int n = 0;
  st = -999;
  KV_GET_DATASET_NUMVALS(h.gid, n, st);
  if (st < 0) kova_failure(m, "Could not read the size of dataset", file, path, st);
  if (n != nfull)
    DIAG_PRINT_ERROR(m, "Dataset does not match the grid:", "  File: " + std::string(rtrim(file)),
                     "  Path: " + std::string(rtrim(path)), "  Values per time step: " + std::to_string(n),
                     "  Full-grid cells: " + std::to_string(nfull));
  std::vector<double> times;
  in_kova_checked_times(m, h.gid, file, path, times);
  std::vector<float> full(static_cast<std::size_t>(nfull), 0.0f);
  st = -999;
  KV_READ_SCALAR_VALUES_TIMESTEP(h.gid, 1, nfull, full.data(), st);
  tr.line(" Internal " + label + " data read error  = " + ld(st));
  if (st < 0)
    DIAG_PRINT_ERROR(m, "Could not read values of time step 1 from dataset", "  File: " + std::string(rtrim(file)),
                     "  Path: " + std::string(rtrim(path)), "  Status: " + std::to_string(st),
                     "  The group holds: " + kova_dataset_description(h.gid));
  // A value that reaches a cell must be a number: one that is not would
  // select nothing and drop its cell without a word.
  if (const int id = in_first_nonfinite(m, full.data(), 1); id != 0)
    DIAG_PRINT_ERROR(m, "Dataset value is not a finite number", "  File: " + std::string(rtrim(file)),
                     "  Path: " + std::string(rtrim(path)),
                     "  Full-grid cell: " + std::to_string(id) + "  Value: " +
                         in_number_text(full[static_cast<std::size_t>(id - 1)]));
  KV_CLOSE_GROUP(h.gid, st);
  h.gid = -1;
  if (st < 0) kova_failure(m, "Could not close dataset", file, path, st);
  KV_CLOSE_FILE(h.fid, st);
  h.fid = -1;
  if (st < 0) kova_failure(m, "Could not close KOVA file", file, path, st);
  return full;
}

// Reads an area dataset and selects its cells.
Selection read_area(Model& m, const std::string& file, const std::string& path, const std::string& label, Trace& tr) {
  const auto& geo = m.geo;
  const std::string name(rtrim(file));
  if (!file_exists(name)) DIAG_PRINT_ERROR(m, "File not found: " + name);
  const std::string ext = TOLOWER(FILEEXT(name));
  Selection s;
  auto take = [&](int cell, float v, int index) {
    if (!std::isfinite(v))
      DIAG_PRINT_ERROR(m, "Dataset value is not a finite number", "  File: " + name,
                       "  Path: " + std::string(rtrim(path)), "  Cell: " + std::to_string(index));
    if (!geo_depth_plausible(v))
      DIAG_PRINT_ERROR(m, "Dredge area value out of range", "  File: " + name, "  Path: " + std::string(rtrim(path)),
                       "  Cell: " + std::to_string(index) + "  Value: " + in_number_text(v),
                       "  An area value (a depth or a selection) lies within +-1e5.");
    s.cell.push_back(cell);
    s.value.push_back(v);
    s.index.push_back(index);
  };
  // Values on the active cells, examined in cell order.
  auto select_cells = [&](const Array<float>& v) {
    for (int c = 1; c <= geo.ncells; ++c)
      if (v(c) > kSelect) take(c, v(c), c);
  };
  if (ext == "h5") {
    const std::vector<float> full = read_kova(m, file, path, label, tr);
    if (geo.ncellpoly > 0) {
      Array<float> f(geo.ncellsfull), cells(geo.ncellsD);
      std::copy(full.begin(), full.end(), f.begin());
      in_full_to_cells(m, f, cells);
      select_cells(cells);
    } else {
      int skipped = 0;
      for (int i = 1; i <= geo.ncellsfull; ++i) {
        const float v = full[static_cast<std::size_t>(i - 1)];
        if (!(v > kSelect)) continue;
        const int a = geo.mapfull2act(i);
        if (a == 0) {
          ++skipped;
          continue;
        }
        take(a, v, i);
      }
      if (skipped > 0)
        DIAG_PRINT_WARNING(m, "Dataset cells without an active cell are left out of the dredge area",
                           "  File: " + name, "  Path: " + std::string(rtrim(path)),
                           "  Cells left out: " + std::to_string(skipped));
    }
  } else if (ext == "txt") {
    Array<float> cells(geo.ncellsD);
    read_scalar_text_bounded(m, name, cells, kGeoMaxDepth, "dredge area value (a depth or a selection)");
    select_cells(cells);
  } else {
    DIAG_PRINT_ERROR(m, "Unsupported dredge dataset file: " + name,
                     "  An area dataset must be a KOVA file (*.h5) or a text file (*.txt).");
  }
  return s;
}

// The active id of a start cell given as a full-grid id (on a mesh, an
// element number); a cell without an active cell stops the run.
int start_cell_active(Model& m, int id) {
  const auto& geo = m.geo;
  int a = 0;
  if (geo.ncellpoly > 0) {
    a = id >= 1 && id <= geo.ncells ? id : 0;
  } else if (geo.mapfull2act.allocated() && id >= geo.mapfull2act.lbound(1) && id <= geo.mapfull2act.ubound(1)) {
    a = geo.mapfull2act(id);
  }
  if (a == 0)
    DIAG_PRINT_ERROR(m, "Problem mapping cell from full grid to active", "  Cell: " + list_directed(id),
                     "  Check all cell references including cell strings and structures.");
  return a;
}

// Orders cells(1..n) by distance from cell s (ties as SORT2 leaves them) and
// carries vals along.
void order_by_distance(const Model& m, int s, Array<int>& cells, Array<float>& vals, int n) {
  const auto& geo = m.geo;
  Array<float> dist(std::max(n, 1));
  Array<int> pos(std::max(n, 1));
  for (int k = 1; k <= n; ++k) {
    const int c = cells(k);
    const float ddx = geo.x(s) - geo.x(c), ddy = geo.y(s) - geo.y(c);
    dist(k) = std::sqrt(ddx * ddx + ddy * ddy);
    pos(k) = k;
  }
  SORT2(dist, pos, n);
  const Array<int> c0 = cells;
  const Array<float> v0 = vals;
  for (int k = 1; k <= n; ++k) {
    cells(k) = c0(pos(k));
    vals(k) = v0(pos(k));
  }
}

std::string op_label(const DREDGE_OPERATIONS_TYPE& op, int k) {
  return "  Dredge operation " + std::to_string(k) + ": " + std::string(rtrim(op.name));
}

// The shares of a PERCENT distribution over two or more areas: each given,
// from 0 to 100, and together at most 100.
void check_percentages(Model& m, const DREDGE_OPERATIONS_TYPE& op, int k) {
  if (op.distribution_method != 2 || op.npa < 2) return;
  double sum = 0.0;
  for (int j = 1; j <= op.npa; ++j) {
    const float p = op.pa[static_cast<std::size_t>(j - 1)].pa_percent;
    if (!(p >= 0.0f && p <= 100.0f))
      DIAG_PRINT_ERROR(m, "Invalid distribution percentage of a placement area", op_label(op, k),
                       "  Placement area " + std::to_string(j),
                       p <= -999.0f ? std::string("  DISTRIBUTION_PERCENTAGE is not given.")
                                    : "  DISTRIBUTION_PERCENTAGE is " + VSTRLZ(p, "(F0.3)") + "; it must be 0 to 100.",
                       "  Every area of a PERCENT distribution needs one.");
    sum += p;
    if (sum > 100.001)
      DIAG_PRINT_ERROR(m, "Distribution percentages of the placement areas add up to more than 100", op_label(op, k),
                       "  Placement area " + std::to_string(j) + " brings the sum to " +
                           VSTRLZ(static_cast<float>(sum), "(F0.3)"));
  }
}

void open_report(Model& m, int k) {
  auto& dr = m.dredge;
  const std::string file = dredge_report_file(m, k);
  console_line("Writing data into file: DredgeDetailsOpNum_" + std::to_string(k) + ".csv");
  // A continued run writes on after the rows of the run it continues
  // (dredge_reports_resume drops any later ones once the start is known).
  const bool goes_on = out_series_continues(m, file);
  std::FILE* f = std::fopen(setup_file(m, file, goes_on).c_str(), goes_on ? "a" : "w");
  if (f == nullptr) DIAG_PRINT_ERROR(m, "Could not open file: ", file);
  dr.dredge_csv_file[static_cast<std::size_t>(k - 1)] = std::shared_ptr<std::FILE>(f, [](std::FILE* p) { std::fclose(p); });
  const int npa = dr.dredge_operations[static_cast<std::size_t>(k - 1)].npa;
  if (!goes_on) std::fprintf(f, "%s\n", dredge_report_header(npa).c_str());
  if (std::fflush(f) != 0 || std::ferror(f) != 0) DIAG_PRINT_ERROR(m, "Could not write file: ", file);
}

void init_operation(Model& m, int k, Trace& tr) {
  auto& geo = m.geo;
  auto& op = m.dredge.dredge_operations[static_cast<std::size_t>(k - 1)];
  check_percentages(m, op, k);

  // 1. Source cells and their target depths.
  tr.line(" ");
  tr.line(" k = " + ld(k) + "  in dredge init");
  tr.line(" name= " + op.src_file);
  tr.line(" path= " + op.src_path);
  // Without its dataset card an area has no file to read its cells from.
  if (rtrim(op.src_file).empty())
    DIAG_PRINT_ERROR(m, "The source area of a dredge operation has no cells: its DREDGE_BEGIN block gives no DEPTH_DATASET",
                     op_label(op, k), "  DEPTH_DATASET names the design depths of the cells to dredge.");
  const Selection src = read_area(m, op.src_file, op.src_path, "dredge", tr);
  if (src.cell.empty()) DIAG_PRINT_ERROR(m, "No cells specified in Dredge dataset");
  op.nsrc = static_cast<int>(src.cell.size());
  op.src_cell.allocate(op.nsrc);
  op.src_depth.allocate(op.nsrc);
  for (int n = 1; n <= op.nsrc; ++n) {
    const std::size_t q = static_cast<std::size_t>(n - 1);
    op.src_cell(n) = src.cell[q];
    op.src_depth(n) = src.value[q];
    tr.line(ld(k) + ld(src.index[q]) + ld(n) + ld(src.cell[q]));
  }

  // 2-3. Placement cells and plan areas.
  std::vector<Selection> sel(static_cast<std::size_t>(op.npa));
  int most = 0;
  for (int j = 1; j <= op.npa; ++j) {
    auto& a = op.pa[static_cast<std::size_t>(j - 1)];
    tr.line(" ");
    tr.line(" j = " + ld(j) + "  in dredge init (placement areas)");
    tr.line(" name= " + a.pa_file);
    tr.line(" path= " + a.pa_path);
    Selection& s = sel[static_cast<std::size_t>(j - 1)];
    if (rtrim(a.pa_file).empty())
      DIAG_PRINT_ERROR(m, "A placement area of a dredge operation has no cells: its PLACEMENT_BEGIN block gives no AREA",
                       op_label(op, k), "  Placement area " + std::to_string(j),
                       "  AREA names the dataset whose cells above 0 take the dredged material.");
    s = read_area(m, a.pa_file, a.pa_path, "placement", tr);
    if (s.cell.empty()) DIAG_PRINT_ERROR(m, "No cells specified in Placement dataset");
    most = std::max(most, static_cast<int>(s.cell.size()));
    tr.line(" PA # of cells: " + ld(k) + ld(j) + ld(static_cast<int>(s.cell.size())));
    tr.line(" sumMax = " + ld(most));
  }
  for (int j = 1; j <= op.npa; ++j) {
    auto& a = op.pa[static_cast<std::size_t>(j - 1)];
    const Selection& s = sel[static_cast<std::size_t>(j - 1)];
    a.pa_ncells = static_cast<int>(s.cell.size());
    a.pa_cell.allocate(a.pa_ncells);
    a.pa_limit.allocate(a.pa_ncells);
    a.pa_area = 0.0f;
    for (int n = 1; n <= a.pa_ncells; ++n) {
      const std::size_t q = static_cast<std::size_t>(n - 1);
      a.pa_cell(n) = s.cell[q];
      a.pa_area += dredge_cell_area(m, s.cell[q]);
      tr.line(ld(j) + ld(s.index[q]) + ld(n) + ld(s.cell[q]));
    }
    tr.line(" k,j= " + ld(k) + ld(j));
    tr.line(" PA # of cells: " + ld(a.pa_ncells));
    if (tr.on())
      for (int n = 1; n <= a.pa_ncells; ++n) tr.line(" j,i = " + ld(j) + ld(n));
  }

  // 4. Limit depths, from the depth at set-up.
  for (int j = 1; j <= op.npa; ++j) {
    auto& a = op.pa[static_cast<std::size_t>(j - 1)];
    for (int n = 1; n <= a.pa_ncells; ++n) {
      const int c = a.pa_cell(n);
      a.pa_limit(n) = dredge_limit_depth(-geo.zb(c), a.pa_depth_limit, a.pa_thickness_limit);
      tr.line(ld(k) + ld(j) + ld(n) + ld(a.pa_limit(n)) + ld(a.pa_thickness_limit) + ld(geo.zb(c)));
    }
  }

  // 5. Running totals.
  op.tot_dredged = op.tot_placed = 0.0f;
  for (auto& a : op.pa) a.pa_tot_placed = a.pa_placed = 0.0f;

  // 6. Source order from the start cell.
  if (op.start_method == 2) {
    tr.line(" srt cell " + ld(k) + ld(op.start_cell_full));
    op.start_cell = start_cell_active(m, op.start_cell_full);
    order_by_distance(m, op.start_cell, op.src_cell, op.src_depth, op.nsrc);
  }

  // 7. Placement order from each area's start cell.
  for (auto& a : op.pa) {
    if (a.pa_method != 2) continue;
    a.pa_start_cell = start_cell_active(m, a.pa_start_cell_full);
    order_by_distance(m, a.pa_start_cell, a.pa_cell, a.pa_limit, a.pa_ncells);
    a.pa_ipos = 1;
  }

  // 8. Rate.
  op.dredge_rate = op.dredge_rate_day / 86400.0f;

  // 9. Report file.
  if (m.dredge.dredge_diagnostics) open_report(m, k);
}

}  // namespace

std::string dredge_report_file(const Model& m, int k) {
  return std::string(rtrim(m.run.flowpath)) + "DredgeDetailsOpNum_" + std::to_string(k) + ".csv";
}

std::string dredge_report_header(int npa) {
  std::string h =
      "Time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
      "Dredge Vol. Remaining, Vol. in Source Area";
  if (npa >= 2)
    for (int j = 1; j <= npa; ++j) h += ",VolPA_" + std::to_string(j) + ",TotVolPA_" + std::to_string(j);
  return h;
}

float dredge_limit_depth(float d, float L, float T) {
  const float e = d - T;
  if (L <= -999.0f) return e;
  if (e >= 999.0f) return L;
  return std::min(e, L);
}

float dredge_cell_area(const Model& m, int c) {
  const auto& geo = m.geo;
  return geo.ncellpoly > 0 ? geo.areap(c) : geo.dx(c) * geo.dy(c);
}

void dredge_reports_resume(Model& m) {
  const auto& dr = m.dredge;
  if (!dr.dredging || !dr.dredge_diagnostics) return;
  for (int k = 1; k <= dr.ndredge_operations; ++k) out_series_resume(m, dredge_report_file(m, k), 1, 1, m.com.timehrs);
}

void DREDGE_INIT(Model& m) {
  auto& dr = m.dredge;
  auto& geo = m.geo;
  const int nops = dr.ndredge_operations;
  dr.dredge_csv_row.allocate(std::max(nops, 1), 10);
  dr.dredge_csv_file.assign(static_cast<std::size_t>(std::max(nops, 0)), nullptr);

  Trace tr(m, dr.dredge_diagnostics);
  for (int k = 1; k <= nops; ++k) init_operation(m, k, tr);

  // 10. After all operations.
  dr.dredge_interval = 60.0f * dr.dredge_interval_min;
  // An update interval longer than the run means no operation ever dredges.
  const double run = static_cast<double>(m.com.stimet) - m.com.timesec;
  if (nops > 0 && run > 0.0 && static_cast<double>(dr.dredge_interval) > run) {
    DIAG_PRINT_WARNING(m, "Card DREDGE_UPDATE_INTERVAL: the interval of " + in_number_text(dr.dredge_interval_min) +
                              " min is longer than the run (" + in_number_text(run / 60.0) +
                              " min): the dredging operations never run.");
  }
  if (!geo.zb0.allocated()) geo.zb0 = geo.zb;
  int most = 0;
  for (const auto& op : dr.dredge_operations) {
    most = std::max(most, op.nsrc);
    for (const auto& a : op.pa) most = std::max(most, a.pa_ncells);
  }
  dr.dredge_dz_work.allocate(std::max(most, 1));
  if (!m.sed.singlesize) dr.dredge_frac_work.allocate(std::max(m.sed.nsed, 1));
  dr.dredge_dzb.allocate(geo.ncellsD);
  dr.dredge_dzb.fill(0.0);
  tr.close(m);
}

}  // namespace zeb
