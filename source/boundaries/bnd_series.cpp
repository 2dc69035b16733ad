// Boundary forcing series: discharge and rating curves, water-level and
// offset series for a whole boundary, and water-level and velocity series
// per boundary cell, from KOVA groups, XYS curves and TSD files.
#include <string>

#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "input/in_kova_lib.h"
#include "input/in_lib.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The kind decides how a series is found and timed: a kova group is addressed by path and property
// names, an xys file gives one x-y curve, and a tsd file gives a table of curves with its own
// start time.
enum class SeriesKind { kova, xys, tsd };

// The kind of a series file by the start of its extension (case ignored).
SeriesKind series_kind(Model& m, const std::string& file, bool xys_allowed) {
  // Only the start of the lower-cased extension is compared, so "XYS" and "xys2" both count as
  // xys.
  const std::string ext = TOLOWER(FILEEXT(rtrim(file)));
  if (ext.rfind("h5", 0) == 0) return SeriesKind::kova;
  if (ext.rfind("tsd", 0) == 0) return SeriesKind::tsd;
  if (xys_allowed && ext.rfind("xys", 0) == 0) return SeriesKind::xys;
  // No return follows, so this relies on DIAG_PRINT_ERROR not coming back to its caller.
  DIAG_PRINT_ERROR(m, "Unsupported file type: " + std::string(rtrim(file)),
                   xys_allowed ? "  Boundary series files must be *.h5, *.xys or *.tsd"
                               : "  Per-cell boundary series files must be *.h5 or *.tsd");
}

// TSD times (seconds after the file's start t0) to hours after the run start.
void tsd_hours(const Model& m, double t0, int n, Array<float>& times) {
  // Both starts are in days, and the difference is taken in double before narrowing to float. A
  // file starting half a day after the run has a shift of 12 h, so its time of 1800 s becomes 12.5
  // h; a file starting before the run gives negative hours. The times are changed in place, so
  // call this once per series.
  const double shift = (t0 - m.com.startjul) * 24.0;
  for (int k = 1; k <= n; ++k) times(k) = static_cast<float>(shift + static_cast<double>(times(k)) / 3600.0);
}

// Reads one curve into x and y and sets n to its length. The path and the two property names
// matter only for a kova file; the other kinds ignore them.
void single_series(Model& m, const std::string& file, const std::string& path, const char* tprop, const char* vprop,
                   int& n, Array<float>& x, Array<float>& y) {
  switch (series_kind(m, file, true)) {
    case SeriesKind::kova: {
      // The two reads return their own counts, which must agree because x and y are later paired
      // by index.
      int nt = 0;
      READ_DATASETH5(m, file, path, tprop, nt, x);
      READ_DATASETH5(m, file, path, vprop, n, y);
      if (nt != n) {
        DIAG_PRINT_ERROR(m, "Times and values of a boundary series differ in length",
                         "  File: " + std::string(rtrim(file)), "  Path: " + std::string(rtrim(path)),
                         "  " + std::string(tprop) + ": " + std::to_string(nt) + " values, " + vprop + ": " +
                             std::to_string(n) + " values");
      }
      break;
    }
    // The x values are kept as read, with no shift or change of unit, unlike those of a tsd file.
    case SeriesKind::xys:
      READ_XYS(m, file, n, x, y);
      break;
    case SeriesKind::tsd: {
      std::string title, name;
      int nvar = 0;
      double t0 = 0.0;
      Array<float, 2> table;
      READ_TSD(m, file, title, name, nvar, n, t0, x, table);
      y.allocate(n);
      // Only the first curve of the table is used; further ones are ignored.
      for (int k = 1; k <= n; ++k) y(k) = table(k, 1);
      tsd_hours(m, t0, n, x);
      break;
    }
  }
}

// Per-cell datasets are named by the number that mapact2full gives, not by the running index c.
// Without that map the two are the same.
std::string cell_id(const Model& m, int c) {
  const int id = m.geo.mapact2full.allocated() ? m.geo.mapact2full(c) : c;
  return std::to_string(id);
}

// Input older than card version 5 uses the one name "Times" for levels and velocities alike; later
// input has a separate name for each.
const char* times_property(const Model& m, const char* v5) { return m.run.cardversion >= 5.0f ? v5 : "Times"; }

// Opens the group and reads the times; returns their count.
int open_times(KovaInput& in, Model& m, const std::string& path, const char* tprop, Array<float>& times) {
  int n = 0, err = 0;
  if (in.open_file() < 0) DIAG_PRINT_ERROR(m, "Could not open file: ", in.file());
  if (in.open_group(std::string(rtrim(path))) < 0) {
    DIAG_PRINT_ERROR(m, "Could not open dataset from", "  File: " + in.file(), "  Path: " + in.path());
  }
  KV_GET_PROPERTY_NUMBER(in.group_id(), tprop, n, err);
  // A missing times property is not an error here: it counts as an empty series, and times is
  // allocated with length 0.
  if (err < 0 || n < 0) n = 0;
  times.allocate(n);
  if (n > 0) KV_READ_PROPERTY_FLOAT(in.group_id(), tprop, n, times.data(), err);
  return n;
}

// One per-cell property of a subgroup into column i of values; false when it
// is missing or does not hold n values.
bool read_column(hid_t sub, const std::string& name, int n, std::vector<float>& work) {
  int err = 0, count = -1;
  KV_GET_PROPERTY_NUMBER(sub, name, count, err);
  // The length is checked before the read, since work is sized for n values: a property of 12
  // values against 10 times is refused and work is left as it was.
  if (err < 0 || count != n) return false;
  work.assign(static_cast<std::size_t>(n), 0.0f);
  if (n > 0) KV_READ_PROPERTY_FLOAT(sub, name, n, work.data(), err);
  return err >= 0;
}

}  // namespace

// Marked noreturn so that callers can end a failed branch with it; they close their own subgroups
// first.
[[noreturn]] void ERROR_INVALID_DATASET(Model& m, const std::string& file, const std::string& path,
                                        const std::string& dataset) {
  DIAG_PRINT_ERROR(m, "Dataset not found: ", dataset, "   File: ", std::string(rtrim(file)), " Path: ",
                   std::string(rtrim(path)));
}

// The property names apply to kova files. In an xys file x may be any abscissa, since it is not
// treated as time.
void READ_FLUXDATA(Model& m, const std::string& file, const std::string& path, int& n, Array<float>& x,
                   Array<float>& y) {
  single_series(m, file, path, "Times", "Flow", n, x, y);
}

void READ_SNGLWSEDATA(Model& m, const std::string& file, const std::string& path, int& n, Array<float>& times,
                      Array<float>& values) {
  single_series(m, file, path, "Times", "WaterLevel", n, times, values);
}

// The offset has its own pair of property names, so it can share a group with a level series
// without being mistaken for it.
void READ_OFFSETWSEDATA(Model& m, const std::string& file, const std::string& path, int& n, Array<float>& times,
                        Array<float>& values) {
  single_series(m, file, path, "Offset_Times", "Offset", n, times, values);
}

// In values the first index is the time and the second the position in the string, not the cell
// number.
void READ_MULTIWSEH5(Model& m, const std::string& file, const std::string& path, int ncells, const Array<int>& cells,
                     int& n, Array<float>& times, Array<float, 2>& values) {
  KovaInput in(std::string(rtrim(file)), std::string(rtrim(path)));
  n = open_times(in, m, path, times_property(m, "WSE_Times"), times);
  values.allocate(n > 0 ? n : 0, ncells);
  int err = 0;
  hid_t sub = -1;
  KV_OPEN_GROUP(in.group_id(), "WSE", sub, err);
  std::vector<float> work;
  for (int i = 1; i <= ncells; ++i) {
    const std::string name = "WaterLevel_" + cell_id(m, cells(i));
    // A "WSE" group that failed to open is caught here, at the first cell, and reported as that
    // cell's missing dataset.
    if (err < 0 || !read_column(sub, name, n, work)) {
      if (sub >= 0) KV_CLOSE_GROUP(sub, err);
      ERROR_INVALID_DATASET(m, file, path, name);
    }
    for (int t = 1; t <= n; ++t) values(t, i) = work[static_cast<std::size_t>(t - 1)];
  }
  if (sub >= 0) KV_CLOSE_GROUP(sub, err);
}

void READ_MULTIVELH5(Model& m, const std::string& file, const std::string& path, int ncells, const Array<int>& cells,
                     int& n, Array<float>& times, Array<float, 2>& u, Array<float, 2>& v) {
  KovaInput in(std::string(rtrim(file)), std::string(rtrim(path)));
  n = open_times(in, m, path, times_property(m, "Vel_Times"), times);
  u.allocate(n > 0 ? n : 0, ncells);
  v.allocate(n > 0 ? n : 0, ncells);
  hid_t sub[4] = {-1, -1, -1, -1};
  const char* names[4] = {"Left", "Right", "Top", "Bottom"};
  int err = 0;
  // Kept per side because err is overwritten by the next open.
  bool open_ok[4];
  for (int s = 0; s < 4; ++s) {
    KV_OPEN_GROUP(in.group_id(), names[s], sub[s], err);
    open_ok[s] = err >= 0;
  }
  // Shared by both error exits and the normal end; it skips the sides that never opened.
  auto close_all = [&]() {
    int e = 0;
    for (int s = 0; s < 4; ++s)
      if (open_ok[s]) KV_CLOSE_GROUP(sub[s], e);
  };
  std::vector<float> left, right, top, bottom;
  for (int i = 1; i <= ncells; ++i) {
    const std::string name = "Velocity_" + cell_id(m, cells(i));
    // The left side is tested alone so that a cell missing altogether is reported by its dataset
    // name; trouble on the other three sides gives the general message below.
    if (!open_ok[0] || !read_column(sub[0], name, n, left)) {
      close_all();
      ERROR_INVALID_DATASET(m, file, path, name);
    }
    if (!open_ok[1] || !read_column(sub[1], name, n, right) || !open_ok[2] || !read_column(sub[2], name, n, top) ||
        !open_ok[3] || !read_column(sub[3], name, n, bottom)) {
      close_all();
      DIAG_PRINT_ERROR(m, "Problem reading Multiple WSE-Vel BC");
    }
    for (int t = 1; t <= n; ++t) {
      const auto k = static_cast<std::size_t>(t - 1);
      // The cell value is the mean of its two opposite faces: 0.2 on the left and 0.4 on the right
      // give u = 0.3.
      u(t, i) = 0.5f * (left[k] + right[k]);
      v(t, i) = 0.5f * (top[k] + bottom[k]);
    }
  }
  close_all();
}

// The last index of values is 1 for u, 2 for v and 3 for the water level. The count n and the
// times come from the velocity read.
void READ_MULTIWSEVELH5(Model& m, const std::string& file, const std::string& path, int ncells,
                        const Array<int>& cells, int& n, Array<float>& times, Array<float, 3>& values) {
  Array<float, 2> u, v;
  READ_MULTIVELH5(m, file, path, ncells, cells, n, times, u, v);
  // The levels share the group and its times; their reads are not tested.
  KovaInput in(std::string(rtrim(file)), std::string(rtrim(path)));
  Array<float> t2;
  // Called to open the file and the group; the times in t2 and the returned count are dropped.
  open_times(in, m, path, times_property(m, "WSE_Times"), t2);
  int err = 0;
  hid_t sub = -1;
  KV_OPEN_GROUP(in.group_id(), "WSE", sub, err);
  values.allocate(n > 0 ? n : 0, ncells, 3);
  std::vector<float> w;
  for (int i = 1; i <= ncells; ++i) {
    // err still holds the result of opening the group, as read_column keeps its own. A level that
    // is missing, or whose length is not n, becomes 0 for that cell, whereas a missing velocity
    // stops the read.
    const bool ok = err >= 0 && read_column(sub, "WaterLevel_" + cell_id(m, cells(i)), n, w);
    for (int t = 1; t <= n; ++t) {
      values(t, i, 1) = u(t, i);
      values(t, i, 2) = v(t, i);
      values(t, i, 3) = ok ? w[static_cast<std::size_t>(t - 1)] : 0.0f;
    }
  }
  if (sub >= 0) KV_CLOSE_GROUP(sub, err);
}

// A kova file is matched to the cells by dataset name, a tsd file by order alone: curve i belongs
// to the i-th cell of the string, so the curves must follow the string's order.
void READ_MULTIWSEDATA(Model& m, const std::string& file, const std::string& path, int ncells,
                       const Array<int>& cells, int& n, Array<float>& times, Array<float, 2>& values) {
  if (series_kind(m, file, false) == SeriesKind::kova) {
    READ_MULTIWSEH5(m, file, path, ncells, cells, n, times, values);
    return;
  }
  std::string title, name;
  int nvar = 0;
  double t0 = 0.0;
  READ_TSD(m, file, title, name, nvar, n, t0, times, values);
  if (nvar != ncells) {
    DIAG_PRINT_ERROR(m, "Problem reading multiple wse data",
                     "  Number of time-series curves must be equal to the number of boundary cells");
  }
  // Only the tsd branch converts; the kova branch returns earlier with its times as stored.
  tsd_hours(m, t0, n, times);
}

void READ_MULTIVELDATA(Model& m, const std::string& file, const std::string& path, int ncells,
                       const Array<int>& cells, int& n, Array<float>& times, Array<float, 2>& u,
                       Array<float, 2>& v) {
  if (series_kind(m, file, false) == SeriesKind::kova) {
    READ_MULTIVELH5(m, file, path, ncells, cells, n, times, u, v);
    return;
  }
  std::string title, name;
  int nvar = 0;
  double t0 = 0.0;
  Array<float, 2> table;
  READ_TSD(m, file, title, name, nvar, n, t0, times, table);
  if (nvar / 2 != ncells) {
    DIAG_PRINT_ERROR(m, "Problem reading multiple velocity data",
                     "  Number of time-series curves must be equal to the number of boundary cells");
  }
  u.allocate(n, ncells);
  v.allocate(n, ncells);
  for (int t = 1; t <= n; ++t) {
    for (int k = 1; k <= ncells; ++k) {
      // The curves alternate u and v along the string: cell 1 takes curves 1 and 2, cell 3 takes 5
      // and 6.
      u(t, k) = table(t, 2 * k - 1);
      v(t, k) = table(t, 2 * k);
    }
  }
  tsd_hours(m, t0, n, times);
}

}  // namespace zeb
