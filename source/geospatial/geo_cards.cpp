// The grid cards and the choice of the grid type.
//
// Grid type: a GRID_FILE ending in "2dm" (first three letters of the
// extension, any case) makes a mesh; otherwise a TELESCOPING card, or a
// GRID_FILE ending in "tel", makes the grid telescoping; otherwise it is
// Cartesian, read from a KOVA (".h5") or ".cart" file.  After the card passes
// geo_select_grid_type lets a default "<case>.tel" beside the card file, when
// it exists, make a Cartesian choice telescoping; it never overrides a mesh.
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/card_stream.h"
#include "core/model.h"
#include "geospatial/geo_io.h"
#include "geospatial/geo_setup.h"
#include "geospatial/proj_blocks.h"
#include "input/card_parsers.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// A file named on a card: quotes already removed, Windows separators turned
// into this platform's, and a relative name taken beside the card file.
std::string card_file(const Model& m, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return geo_complete_path(m.run.flowpath, rtrim(name));
}

// The grid file of a card: a file, never a directory (a directory would
// leave the grid to the default file named after the case).
std::string grid_file_name(Model& m, CardStream& cs, std::string_view card) {
  const std::string file = card_file(m, card_name(m, cs, 0));
  std::error_code ec;
  if (file.empty() || file.back() == '/' || std::filesystem::is_directory(file, ec))
    card_value_error(m, cs, card, "The grid file is a directory, not a file: " + file);
  return file;
}

std::string ext3(const std::string& file) { return TOLOWER(FILEEXT(file).substr(0, 3)); }

void set_grid_type_from_cards(GEO_DEF& geo) {
  if (ext3(geo.grdfile) == "2dm") geo.igridtype = 2;
  else if (geo.telcard || ext3(geo.grdfile) == "tel") geo.igridtype = 1;
  else geo.igridtype = 0;
}

}  // namespace

bool GEO_CARDS(Model& m, CardStream& cs, std::string_view card, bool projflag) {
  auto& geo = m.geo;
  int ierr = 0;
  if (card_is(card, {"GRID_MODIFICATION_NUMBER"})) {
    card_read_required(m, cs, geo.gridmodnum);
  } else if (card_is(card, {"GRID_FILE"})) {
    geo.grdfile = grid_file_name(m, cs, card);
    if (ext3(geo.grdfile) == "tel") geo.telfile = geo.grdfile;  // the telescoping reader reads telfile
    set_grid_type_from_cards(geo);
  } else if (card_is(card, {"TELESCOPING", "TELESCOPING_FILE"})) {
    geo.telfile = grid_file_name(m, cs, card);
    geo.telcard = true;
    set_grid_type_from_cards(geo);
  } else if (card_is(card, {"BATHYMETRY_DATASET"})) {
    std::string file;
    card_read_required(m, cs, as_name(file), as_name(geo.depthpath));  // the depths are read from the grid file
  } else if (card_is(card, {"BATHYMETRY_UPDATE_DATASET", "BATHYMETRY_DATASETS"})) {
    std::string file;
    card_read_required(m, cs, as_name(file), as_name(geo.bathypath));
    geo.bathyfile = card_file(m, file);
    geo.bathyupdate = true;
  } else if (card_is(card, {"GRID_CELL_TYPES"})) {
    card_read_required(m, cs, as_name(geo.celltypepath));
  } else if (card_is(card, {"GRID_ANGLE"})) {
    geo.azimuth = 360.0f - card_grid_angle(m, cs, card);
  } else if (card_is(card, {"GRID_ORIGIN_X"})) {
    CARD_SCALAR(m, cs, "m", "m", geo.xorigin, ierr);
  } else if (card_is(card, {"GRID_ORIGIN_Y"})) {
    CARD_SCALAR(m, cs, "m", "m", geo.yorigin, ierr);
  } else if (card_is(card, {"CELL_LATITUDES"})) {
    // The pre-pass needs only the grid type: the dataset is looked up once, in the set-up.
    if (projflag) CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, geo.latfile, geo.latpath, 0);
  } else if (card_is(card, {"CELL_LONGITUDES"})) {
    if (projflag) CARD_DATASET(m, cs, m.run.mpfile, m.run.flowpath, geo.lonfile, geo.lonpath, 0);
  } else if (card_is(card, {"AVERAGE_LATITUDE", "LATITUDE_AVERAGE"})) {
    CARD_SCALAR(m, cs, "deg", "deg", geo.avglat, ierr);
  } else if (card_is(card, {"AVERAGE_LONGITUDE"})) {
    // Accepted; nothing is stored.
  } else if (card_is(card, {"HORIZONTAL_PROJECTION_BEGIN", "HORIZ_PROJ_BEGIN"})) {
    if (projflag) PROJ_HORIZ_BLOCK(m, cs, geo.proj_grid);
  } else if (card_is(card, {"VERTICAL_PROJECTION_BEGIN", "VERT_PROJ_BEGIN"})) {
    if (projflag) PROJ_VERT_BLOCK(m, cs, geo.proj_grid);
  } else {
    return false;
  }
  return true;
}

void geo_select_grid_type(Model& m) {
  auto& geo = m.geo;
  if (geo.igridtype == 0 && file_exists(geo.telfile)) geo.igridtype = 1;
}

}  // namespace zeb
