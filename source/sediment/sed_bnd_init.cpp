// Sediment boundary drivers: inflow series of sediment on cell strings and
// open boundaries, read once at set-up from KOVA property groups.  A group
// carries a series when it has the property "Sed_Times" [h]; the rates [kg/s]
// are "Sediment" (all classes together) or "Sediment_1" ... "Sediment_<nsed>".
// The driver list holds the flux cell strings of the cards, then the open
// boundaries whose cell-string group carries a series (flux, tidal, single
// and multiple water-level boundaries, in that order), then the source cell
// strings of the cards.
#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "geospatial/geo_map.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_init.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

struct Group {
  const std::string& file;
  const std::string& path;
};

[[noreturn]] void property_error(Model& m, const std::string& what, const Group& g, const std::string& property) {
  DIAG_PRINT_ERROR(m, what, "  File: " + g.file, "  Group: " + g.path, "  Property: " + property);
}

// n floats of a property; every failure stops the run naming the property.
void read_floats(Model& m, hid_t gid, const Group& g, const std::string& property, int n, float* values) {
  int st = 0;
  KV_READ_PROPERTY_FLOAT(gid, property, n, values, st);
  if (st < 0) property_error(m, "Could not read sediment series", g, property);
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(values[k])) property_error(m, "Sediment series value is not a number", g, property);
}

// The series of an open group into d.  False when the group has none.
bool read_series(Model& m, hid_t gid, const Group& g, bool source, SED_DRIVER& d) {
  const int nsed = m.sed.nsed;
  int n = 0, st = 0;
  KV_GET_PROPERTY_NUMBER(gid, "Sed_Times", n, st);
  if (st < 0) return false;
  if (n < 1) property_error(m, "Sediment series without times", g, "Sed_Times");
  d.ntimes = n;
  d.times.allocate(n);
  d.val.allocate(n, nsed);
  read_floats(m, gid, g, "Sed_Times", n, d.times.data());
  for (int t = 2; t <= n; ++t)
    if (!(d.times(t) > d.times(t - 1))) property_error(m, "Sediment series times must increase", g, "Sed_Times");

  std::vector<float> work(static_cast<std::size_t>(n));
  int cnt = 0;
  KV_GET_PROPERTY_NUMBER(gid, "Sediment", cnt, st);
  if (st >= 0) KV_READ_PROPERTY_FLOAT(gid, "Sediment", n, work.data(), st);
  if (st >= 0 && cnt == n) {
    d.itype = source ? 3 : 1;
    read_floats(m, gid, g, "Sediment", n, work.data());
    for (int t = 1; t <= n; ++t) d.val(t, 1) = work[static_cast<std::size_t>(t - 1)];
    return true;
  }
  d.itype = source ? 4 : 2;
  for (int k = 1; k <= nsed; ++k) {
    const std::string name = "Sediment_" + std::to_string(k);
    KV_GET_PROPERTY_NUMBER(gid, name, cnt, st);
    if (st >= 0 && cnt == n) KV_READ_PROPERTY_FLOAT(gid, name, n, work.data(), st);
    if (st < 0 || cnt != n)
      DIAG_PRINT_ERROR(m, source ? "Invalid input format for sediment source"
                                 : "Invalid input format for sediment boundary condition",
                       "  File: " + g.file, "  Group: " + g.path,
                       "  Property: Sediment, or " + name + " with " + std::to_string(n) + " values");
    read_floats(m, gid, g, name, n, work.data());
    for (int t = 1; t <= n; ++t) d.val(t, k) = work[static_cast<std::size_t>(t - 1)];
  }
  return true;
}

// Blank: the model-parameter file; no directory: the card-file directory.
std::string resolve(Model& m, std::string file, const char* missing) {
  file = std::string(rtrim(file));
  if (file.empty()) file = std::string(rtrim(m.run.mpfile));
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  if (dir.empty()) file = m.run.flowpath + file;
  if (!file_exists(file)) DIAG_PRINT_ERROR(m, missing + file);
  return file;
}

// A flux or source cell string of the cards: its series and its cells, given
// as full-grid numbers, with the boundary face of each.
SED_DRIVER cellstring_driver(Model& m, const SED_CELLSTRING& s, bool source) {
  const std::string file =
      resolve(m, s.file, source ? "Could not find sediment source file: " : "Could not find sediment boundary flux file: ");
  const std::string path(rtrim(s.path));
  const Group g{file, path};
  KovaInput in(file);
  if (in.open_file() < 0) DIAG_PRINT_ERROR(m, "Could not open sediment cell-string file: ", "  File: " + file);
  if (in.open_group(path) < 0) property_error(m, "Could not open sediment cell-string group", g, "Sed_Times");
  SED_DRIVER d;
  if (!read_series(m, in.group_id(), g, source, d))
    property_error(m, "Sediment cell string without a series", g, "Sed_Times");
  // The cells are full-grid cell numbers, stored as integers: a property
  // that is missing, empty, or holds reals or text says what it holds.
  auto unreadable = [&](int count) {
    const std::string held = in_kova_property_type(in.group_id(), "Cells");
    DIAG_PRINT_ERROR(m, "Could not read sediment cell string", "  File: " + g.file, "  Group: " + g.path,
                     "  Property: Cells",
                     held.empty() ? std::string("  The group has no property Cells.")
                     : held != "integers"
                         ? "  It holds " + held + ", " + std::to_string(count) +
                               " values; the cells of a string are integers (full-grid cell numbers)."
                         : "  It holds " + std::to_string(count) + " integers; a string has at least one cell.");
  };
  int n = 0, st = 0;
  KV_GET_PROPERTY_NUMBER(in.group_id(), "Cells", n, st);
  if (st < 0 || n < 1) unreadable(st < 0 ? 0 : n);
  Array<int> cells(n);
  KV_READ_PROPERTY_INT(in.group_id(), "Cells", n, cells.data(), st);
  if (st < 0) unreadable(n);
  in.close();
  MAP_CELL_FULL2ACTIVE(m, n, cells);
  Array<int> faces;
  CELLSTR_BND(m, n, cells, faces);
  d.ncells = n;
  d.cells = std::move(cells);
  d.faces = std::move(faces);
  return d;
}

// An open boundary whose cell-string group carries a series.
template <class R>
void boundary_driver(Model& m, const R& r) {
  const std::string file(rtrim(r.bidfile));
  if (sed_file_ext(file) != "h5") return;  // ".bid" lists and mesh node strings carry no series
  const std::string path(rtrim(r.bidpath));
  KovaInput in(file);
  if (in.open_file() < 0 || in.open_group(path) < 0) return;
  SED_DRIVER d;
  if (!read_series(m, in.group_id(), Group{file, path}, false, d)) return;
  d.ncells = r.ncells;
  d.cells.allocate(r.ncells);
  d.faces.allocate(r.ncells);
  for (int j = 1; j <= r.ncells; ++j) {
    d.cells(j) = r.cells(j);
    d.faces(j) = r.faces(j);
  }
  m.sed.sed_str.push_back(std::move(d));
}

}  // namespace

void SEDBND_INIT(Model& m) {
  auto& sed = m.sed;
  auto& bnd = m.bnd;
  sed.sed_str.clear();

  for (const auto& s : sed.sedfluxstr) sed.sed_str.push_back(cellstring_driver(m, s, false));
  for (const auto& r : bnd.bnd_q) boundary_driver(m, r);
  for (const auto& r : bnd.bnd_th) boundary_driver(m, r);
  for (const auto& r : bnd.bnd_h) boundary_driver(m, r);
  for (const auto& r : bnd.bnd_mh) boundary_driver(m, r);
  sed.nsedfluxdrv = static_cast<int>(sed.sed_str.size());

  if (!sed.sedsrcstr.empty()) {
    for (const auto& s : sed.sedsrcstr) sed.sed_str.push_back(cellstring_driver(m, s, true));
    DIAG_PRINT_WARNING(m, "Sediment source cell strings are read but not applied",
                       "  Source strings: " + std::to_string(sed.sedsrcstr.size()));
  }
  sed.nsedstr = static_cast<int>(sed.sed_str.size());
  sed.qsedstr.allocate(sed.nsedstr, sed.nsed);
}

}  // namespace zeb
