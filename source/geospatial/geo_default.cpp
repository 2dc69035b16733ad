/*
 * Resets the model's grid state to an empty, unrotated grid and fills the tables that turn datum,
 * system and unit codes into names.
 */
#include "core/model.h"
#include "geospatial/geo_setup.h"
#include "geospatial/proj_blocks.h"

namespace zeb {

namespace {

// The bounds follow from the list: three names from lower 0 give 0..2, four names from lower 1
// give 1..4.
void fill_table(Array<std::string>& table, Index lower, std::initializer_list<const char*> names) {
  table.allocate(Bounds(lower, lower + static_cast<Index>(names.size()) - 1));
  Index k = lower;
  for (const char* n : names) table(k++) = n;
}

}  // namespace

void GEO_DEFAULT(Model& m) {
  auto& geo = m.geo;
  geo.ncellsfull = geo.ncells = geo.ncellsD = geo.nnodes = 0;
  geo.ncellsimple = geo.ncelljoint = geo.ncellpoly = 0;
  geo.nmaxfaces = 4;
  geo.nmaxnbdir = 2;
  geo.nmaxcellnode = 4;
  geo.igridtype = 0;
  geo.telcard = false;
  geo.avglat = geo.azimuth = geo.xorigin = geo.yorigin = 0.0f;
  geo.gridmodnum = 0;
  geo.latpath.clear();
  geo.lonpath.clear();
  geo.projhtext.clear();
  geo.projvtext.clear();
  geo.bathyupdate = false;

  PROJ_DEFAULT(geo.proj_grid);
  // Set after PROJ_DEFAULT so that these values stand. Code 2 is METERS in vunit_names, which
  // starts at 1.
  geo.proj_grid.vunits = 2;
  geo.proj_grid.voffset = 0.0f;

  // A name's position is its code, so reordering or inserting names changes what stored codes
  // mean. GEO_INIT_CART, for example, accepts only hunits 2, which is METERS here.
  fill_table(geo.hdatum_names, 0, {"NAD27", "NAD83", "LOCAL"});
  fill_table(geo.hsystem_names, 0,
             {"GEOGRAPHIC", "UTM", "STATE_PLANE", "ALBERS_CONICAL_EQUAL-AREA", "LAMBERT_CONFORMAL_CONIC",
              "MERCATOR", "POLAR_STEREOGRAPHIC", "POLYCONIC", "EQUIDISTANT_CONIC", "TRANSVERSE_MERCATOR",
              "STEREOGRAPHIC", "LAMBERT_AZIMUTHAL_EQUAL-AREA", "AZIMUTHAL_EQUIDISTANT", "GNOMONIC",
              "ORTHOGRAPHIC", "GENERAL_VERTICAL_NEAR-SIDE_PERSPECTIVE", "SINUSOIDAL", "EQUIRECTANGULAR",
              "MILLER_CYLINDRICAL", "VAN_DER_GRINTEN_I", "OBLIQUE_MERCATOR", "SPACE_OBLIQUE_MERCATOR", "LOCAL"});
  fill_table(geo.hunit_names, 0, {"RADIANS", "FEET", "METERS", "SECONDS", "DEGREES", "US_FEET", "INTL_FEET"});
  fill_table(geo.vdatum_names, 0, {"SWL", "MSL", "MTL", "MLLW", "MLW", "MHHW", "MHW", "NAVD88", "NGVD29", "LOCAL"});
  // Six characters each: the last two are US_FEET and INTL_FEET cut short.
  fill_table(geo.vunit_names, 1, {"FEET", "METERS", "US_FEE", "INTL_F"});
}

}  // namespace zeb
