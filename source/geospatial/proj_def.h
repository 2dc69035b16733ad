// The projection record: which datum, coordinate system, zone and unit a set
// of horizontal coordinates uses, and which vertical datum, unit and offset
// its elevations refer to.  The codes index the name tables of the grid module
// (hdatum_names, hsystem_names, hunit_names, vdatum_names counted from 0,
// vunit_names counted from 1).
#pragma once

namespace zeb {

struct PROJ_TYPE {
  int hdatum = 2;        // horizontal datum: 0 NAD27, 1 NAD83, 2 LOCAL
  int hsystem = 22;      // coordinate system: 0..21 as in GCTP, 22 LOCAL
  int hzone = 0;         // UTM zone or state plane zone code; 0 when none
  int hunits = 2;        // 0 radians, 1 feet (US survey), 2 metres, 3 seconds, 4 degrees
  int vdatum = 9;        // vertical datum code, 0..9 (9 LOCAL)
  int vunits = 2;        // vertical unit code, 1..4 (2 metres)
  float voffset = 0.0f;  // vertical offset [vertical unit]; stored, never applied
};

}  // namespace zeb
