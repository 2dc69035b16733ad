// A Cartesian grid from a KOVA grid file: cell types, column and row edges and
// depths, numbered by GEO_CART like a ".cart" grid.  Every library status is
// checked: a grid that cannot be read completely stops the run.
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "input/grid_inputs.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// Callers rely on this not returning: after the check they go straight on to use the count or the
// array.
[[noreturn]] void grid_fail(Model& m, const std::string& file, const std::string& what, int status) {
  DIAG_PRINT_ERROR(m, "Problem reading KOVA grid file: ", file, "  " + what,
                   "  KOVA status: " + std::to_string(status));
}

// Reads a property of the open group into a new array of its length.
template <class T>
void read_property(Model& m, KovaInput& in, const std::string& group, const char* name, Array<T>& a) {
  int n = 0, st = 0;
  KV_GET_PROPERTY_NUMBER(in.group_id(), name, n, st);
  if (st < 0) grid_fail(m, in.file(), std::string("Missing property \"") + name + "\" in group " + group, st);
  a.allocate(n);
  // A length of 0 leaves an empty array without a read; READ_GRID_KOVA then refuses the grid,
  // since ni, nj or their product no longer fits.
  if (n < 1) return;
  // The branch is chosen at compile time, so a.data() is passed only to the call for its element
  // type.
  if constexpr (std::is_same_v<T, int>) KV_READ_PROPERTY_INT(in.group_id(), name, n, a.data(), st);
  else KV_READ_PROPERTY_FLOAT(in.group_id(), name, n, a.data(), st);
  if (st < 0) grid_fail(m, in.file(), std::string("Could not read property \"") + name + "\" in group " + group, st);
}

// The group opened here replaces the one before, so the properties of a group must be read before
// the next call.
void open_group(Model& m, KovaInput& in, const std::string& group, const std::string& card) {
  const int st = in.open_group(group);
  if (st < 0) grid_fail(m, in.file(), "Could not open group " + group + " (card " + card + ")", st);
}

}  // namespace

// Fills m.geo in the order the checks need: the cell types give ncellsfull, the coordinate counts
// must multiply to it, and the depth count must equal it. GEO_CART runs last, once these checks
// have passed.
void READ_GRID_KOVA(Model& m) {
  auto& geo = m.geo;
  geo.nmaxfaces = 4;
  geo.nmaxnbdir = 2;
  const std::string file = geo.grdfile;
  // Trimmed first, so that a card holding only blanks counts as missing below.
  const std::string celltypepath(trim(geo.celltypepath));
  const std::string depthpath(trim(geo.depthpath));
  if (celltypepath.empty())
    DIAG_PRINT_ERROR(m, "The card GRID_CELL_TYPES must give the cell types of the KOVA grid file: ", file);
  if (depthpath.empty())
    DIAG_PRINT_ERROR(m, "The card BATHYMETRY_DATASET must give the depths of the KOVA grid file: ", file);
  // The cell-type path is cut at its last slash and the depth path at its first: "A/B/CellTypes"
  // gives "A/B/", while "D/E/F" gives "D/", where CoordsI and CoordsJ are looked up.
  const auto last = celltypepath.rfind('/');
  const auto first = depthpath.find('/');
  if (last == std::string::npos)
    DIAG_PRINT_ERROR(m, "The cell-type path names no group (card GRID_CELL_TYPES): ", celltypepath);
  if (first == std::string::npos)
    DIAG_PRINT_ERROR(m, "The bathymetry path names no group (card BATHYMETRY_DATASET): ", depthpath);
  geo.gridgroup = celltypepath.substr(0, last + 1);
  geo.depthgroup = depthpath.substr(0, first + 1);

  KovaInput in(file, depthpath);
  if (const int st = in.open_file(); st < 0) grid_fail(m, file, "The file cannot be opened as a KOVA file", st);

  // Cell types, then the edges of the columns and rows.
  open_group(m, in, geo.gridgroup, "GRID_CELL_TYPES");
  read_property(m, in, geo.gridgroup, "CellTypes", geo.celltype);
  geo.ncellsfull = static_cast<int>(geo.celltype.size());
  open_group(m, in, geo.depthgroup, "BATHYMETRY_DATASET");
  read_property(m, in, geo.depthgroup, "CoordsI", geo.coordi);
  read_property(m, in, geo.depthgroup, "CoordsJ", geo.coordj);
  geo.ni = static_cast<int>(geo.coordi.size());
  geo.nj = static_cast<int>(geo.coordj.size());
  // Each coordinate entry stands for one column or row, so 3 CoordsI and 2 CoordsJ need exactly 6
  // cell types.
  if (geo.ni < 1 || geo.nj < 1 || static_cast<long>(geo.ni) * geo.nj != geo.ncellsfull)
    DIAG_PRINT_ERROR(m, "Grid structure is not understood by this code", "  File: " + file,
                     "  Cell types: " + std::to_string(geo.ncellsfull) + ", CoordsI: " + std::to_string(geo.ni) +
                         ", CoordsJ: " + std::to_string(geo.nj));

  // Depths: step 1 of the bathymetry dataset, one per full-grid cell.
  open_group(m, in, depthpath, "BATHYMETRY_DATASET");
  int n = 0, st = 0;
  KV_GET_DATASET_NUMVALS(in.group_id(), n, st);
  if (st < 0) grid_fail(m, file, "Not a scalar dataset: " + depthpath, st);
  // The read below fills depthfull, sized for ncellsfull values, so a different count must stop
  // here. The status is given as 0 because the library call itself succeeded.
  if (n != geo.ncellsfull)
    grid_fail(m, file,
              "The bathymetry dataset " + depthpath + " holds " + std::to_string(n) + " values a step, the grid " +
                  std::to_string(geo.ncellsfull) + " cells",
              0);
  std::vector<double> times;
  in_kova_checked_times(m, in.group_id(), file, depthpath, times);
  geo.depthfull.allocate(geo.ncellsfull);
  KV_READ_SCALAR_VALUES_TIMESTEP(in.group_id(), 1, geo.ncellsfull, geo.depthfull.data(), st);
  if (st < 0) grid_fail(m, file, "Could not read time step 1 of the bathymetry dataset " + depthpath, st);
  // Nothing more is read, so the file is released before the depth checks and GEO_CART; the
  // destructor then finds both ids at -1.
  in.close();
  for (int k = 1; k <= geo.ncellsfull; ++k)
    if (!geo_depth_plausible(geo.depthfull(k)))
      DIAG_PRINT_ERROR(m, "Problem reading water depths", "  File: " + file, "  Path: " + depthpath,
                       geo_depth_refused("of full-grid cell " + std::to_string(k), geo.depthfull(k)));

  GEO_CART(m);
}

}  // namespace zeb
