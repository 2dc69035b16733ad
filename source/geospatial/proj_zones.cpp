// State plane zone names and the grid file's coordinate group.
//
// A KOVA grid file may describe its projection in the group "Coordinates"
// beside the grid's properties: integer attributes for the horizontal and
// vertical units and the vertical datum, and a well-known-text string "WKT":
//   PROJCS["<system>_<zone>",GEOGCS[...,DATUM["<datum>",SPHEROID[...]]...]
// where <system> is UTM (zone: its number) or NAD83/NAD27 (zone: a state
// plane zone name such as California_Zone_V, looked up in the zone names).
#include <cctype>
#include <string>
#include <vector>

#include "core/model.h"
#include "geospatial/proj_lib.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

// Turns the coordinate description stored in a grid file into numeric projection codes and two
// quoted label texts on the model's geometry record. GET_COORD_INFO drives the work: it opens the
// file, finds the group above the grid's own, reads the unit and datum codes, then cuts the
// system, zone and datum names out of the WKT string. A state plane zone name goes through
// ZONE2FIP, which searches the table built here for a four-digit code. Without a coordinate group,
// the labels fall back to a local system in metres.
std::vector<SpcsName> ZONES_CREATE() {
  std::vector<SpcsName> t;
  // Takes the code first so that the list below reads in code order, and swaps the two because the
  // record holds the name first.
  auto add = [&t](const char* code, const char* name) { t.push_back({name, code}); };
  // Spelled out because zone 10 breaks a one-digit pattern: "500" with 10 appended would give the
  // five-character "50010", not "5010".
  const char* alaska[] = {"5001", "5002", "5003", "5004", "5005", "5006", "5007", "5008", "5009", "5010"};
  for (int k = 0; k < 10; ++k) t.push_back({"ALASKA ZONE " + std::to_string(k + 1), alaska[k]});
  add("0101", "ALABAMA EAST ZONE");
  add("0102", "ALABAMA WEST ZONE");
  add("0201", "ARIZONA EAST ZONE");
  add("0202", "ARIZONA CENTRAL ZONE");
  add("0203", "ARIZONA WEST ZONE");
  add("0301", "ARKANSAS NORTH ZONE");
  add("0302", "ARKANSAS SOUTH ZONE");
  const char* roman[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
  // The numeral's position gives the last digit: k = 4 pairs "V" with "0405".
  for (int k = 0; k < 7; ++k) t.push_back({std::string("CALIFORNIA ZONE ") + roman[k], "040" + std::to_string(k + 1)});
  add("0501", "COLORADO NORTH ZONE");
  add("0502", "COLORADO CENTRAL ZONE");
  add("0503", "COLORADO SOUTH ZONE");
  add("0600", "CONNECTICUT");
  add("0700", "DELAWARE");
  add("0901", "FLORIDA EAST ZONE");
  add("0902", "FLORIDA WEST ZONE");
  add("0903", "FLORIDA NORTH ZONE");
  add("1001", "GEORGIA EAST ZONE");
  add("1002", "GEORGIA WEST ZONE");
  for (int k = 1; k <= 5; ++k) t.push_back({"HAWAII ZONE " + std::to_string(k), "510" + std::to_string(k)});
  add("1101", "IDAHO EAST ZONE");
  add("1102", "IDAHO CENTRAL ZONE");
  add("1103", "IDAHO WEST ZONE");
  add("1201", "ILLINOIS EAST ZONE");
  add("1202", "ILLINOIS WEST ZONE");
  add("1301", "INDIANA EAST ZONE");
  add("1302", "INDIANA WEST ZONE");
  add("1401", "IOWA NORTH ZONE");
  add("1402", "IOWA SOUTH ZONE");
  add("1501", "KANSAS NORTH ZONE");
  add("1502", "KANSAS SOUTH ZONE");
  add("1601", "KENTUCKY NORTH ZONE");
  add("1602", "KENTUCKY SOUTH ZONE");
  add("1701", "LOUISIANA NORTH ZONE");
  add("1702", "LOUISIANA SOUTH ZONE");
  add("1801", "MAINE EAST ZONE");
  add("1802", "MAINE WEST ZONE");
  add("1900", "MARYLAND");
  add("2001", "MASSACHUSETTS MAINLAND");
  add("2002", "MASSACHUSETTS ISLAND");
  add("2111", "MICHIGAN NORTH ZONE");
  add("2112", "MICHIGAN CENTRAL ZONE");
  add("2113", "MICHIGAN SOUTH ZONE");
  add("2201", "MINNESOTA NORTH ZONE");
  add("2202", "MINNESOTA CENTRAL ZONE");
  add("2203", "MINNESOTA SOUTH ZONE");
  add("2301", "MISSISSIPPI EAST ZONE");
  add("2302", "MISSISSIPPI WEST ZONE");
  add("2401", "MISSOURI EAST ZONE");
  add("2402", "MISSOURI CENTRAL ZONE");
  add("2403", "MISSOURI WEST ZONE");
  add("2500", "MONTANA");
  add("2501", "MONTANA NORTH ZONE");
  add("2502", "MONTANA CENTRAL ZONE");
  add("2503", "MONTANA SOUTH ZONE");
  add("2600", "NEBRASKA");
  add("2601", "NEBRASKA NORTH ZONE");
  add("2602", "NEBRASKA SOUTH ZONE");
  add("2701", "NEVADA EAST ZONE");
  add("2702", "NEVADA CENTRAL ZONE");
  add("2703", "NEVADA WEST ZONE");
  add("2800", "NEW HAMPSHIRE");
  add("2900", "NEW JERSEY");
  add("3001", "NEW MEXICO EAST ZONE");
  add("3002", "NEW MEXICO CENTRAL ZONE");
  add("3003", "NEW MEXICO WEST ZONE");
  add("3101", "NEW YORK EAST ZONE");
  add("3102", "NEW YORK CENTRAL ZONE");
  add("3103", "NEW YORK WEST ZONE");
  add("3104", "NEW YORK LONG ISLAND ZONE");
  add("3301", "NORTH DAKOTA NORTH ZONE");
  add("3302", "NORTH DAKOTA SOUTH ZONE");
  add("3401", "OHIO NORTH ZONE");
  add("3402", "OHIO SOUTH ZONE");
  add("3501", "OKLAHOMA NORTH ZONE");
  add("3502", "OKLAHOMA SOUTH ZONE");
  add("3601", "OREGON NORTH ZONE");
  add("3602", "OREGON SOUTH ZONE");
  add("3701", "PENNSYLVANIA NORTH ZONE");
  add("3702", "PENNSYLVANIA SOUTH ZONE");
  add("3800", "RHODE ISLAND");
  add("3900", "SOUTH CAROLINA");
  add("3901", "SOUTH CAROLINA NORTH ZONE (NAD27)");
  add("3902", "SOUTH CAROLINA SOUTH ZONE (NAD27)");
  add("4001", "SOUTH DAKOTA NORTH ZONE");
  add("4002", "SOUTH DAKOTA SOUTH ZONE");
  add("4100", "TENNESSEE");
  add("4201", "TEXAS NORTH ZONE");
  add("4202", "TEXAS NORTH CENTRAL ZONE");
  add("4203", "TEXAS CENTRAL ZONE");
  add("4204", "TEXAS SOUTH CENTRAL ZONE");
  add("4301", "UTAH NORTH ZONE");
  add("4302", "UTAH CENTRAL ZONE");
  add("4303", "UTAH SOUTH ZONE");
  add("4400", "VERMONT");
  add("4501", "VIRGINIA NORTH ZONE");
  add("4502", "VIRGINIA SOUTH ZONE");
  add("4601", "WASHINGTON NORTH ZONE");
  add("4602", "WASHINGTON SOUTH ZONE");
  add("4701", "WEST VIRGINIA NORTH ZONE");
  add("4702", "WEST VIRGINIA SOUTH ZONE");
  add("4801", "WISCONSIN NORTH ZONE");
  add("4802", "WISCONSIN CENTRAL ZONE");
  add("4803", "WISCONSIN SOUTH ZONE");
  add("4901", "WYOMING EAST ZONE");
  add("4902", "WYOMING EAST CENTRAL ZONE");
  add("4903", "WYOMING WEST CENTRAL ZONE");
  add("4904", "WYOMING WEST ZONE");
  return t;
}

// Leaves code untouched when no zone matches, so the caller must preset it to the value that means
// "not found". The table is rebuilt on every call, which suits a single lookup per grid file.
void ZONE2FIP(const std::string& name, std::string& code) {
  std::string key(rtrim(name));
  REMOVE_UNDERSCORES(key);
  UPPERCASE(key);
  // Trimmed again because an underscore at the end may have left a blank there, and the comparison
  // below is exact.
  key = std::string(rtrim(key));
  for (const SpcsName& z : ZONES_CREATE()) {
    // Whole names must agree, so "MONTANA" gives 2500 and is not confused with "MONTANA NORTH
    // ZONE", 2501.
    if (z.name == key) {
      code = z.code.substr(0, 4);
      return;
    }
  }
}

namespace {

// The quoted name after a WKT keyword ("PROJCS", "DATUM"); blank when absent.
std::string wkt_name(const std::string& wkt, const std::string& key) {
  // The bracket is part of the search, so the bare word inside some other name does not count; the
  // first occurrence wins.
  const auto k = wkt.find(key + "[");
  if (k == std::string::npos) return "";
  const auto q1 = wkt.find('"', k);
  if (q1 == std::string::npos) return "";
  const auto q2 = wkt.find('"', q1 + 1);
  if (q2 == std::string::npos) return "";
  // Leaves out both quotes: PROJCS["UTM_17",... gives UTM_17.
  return wkt.substr(q1 + 1, q2 - q1 - 1);
}

// The leading integer of a text, 0 when it has none.
int leading_int(const std::string& s) {
  int v = 0;
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  bool any = false;
  // Stops at the first non-digit, so "17N" gives 17 and "0405" gives 405. The cast is needed
  // because isdigit is undefined for negative char values.
  for (; k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])); ++k) {
    v = v * 10 + (s[k] - '0');
    any = true;
  }
  return any ? v : 0;
}

}  // namespace

void GET_COORD_INFO(Model& m) {
  auto& geo = m.geo;
  auto& proj = geo.proj_grid;
  int err = 0;
  hid_t fid = -1;
  KV_OPEN_FILE(geo.grdfile, true, fid, err);
  if (err < 0) DIAG_PRINT_ERROR(m, "Unable to open file: '" + geo.grdfile + "'");

  // The grid's group is the cell-type path up to its last "/"; the group above
  // it holds "Coordinates".
  std::string path(trim(geo.celltypepath));
  // Two cuts: "A/B/C" becomes "A/B" here and the parent "A" below. A path with no slash becomes
  // empty, and the parent is then the root "/".
  path = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
  const auto up = path.rfind('/');
  const std::string parent = up == std::string::npos ? "/" : path.substr(0, up);

  std::string datumtext, systemtext, zonetext, hunittext, vdatumtext, vunittext;
  hid_t gid = -1, cid = -1;
  KV_OPEN_GROUP(fid, parent, gid, err);
  // Tried only if the parent opened, so the one test of err below covers both failures.
  if (err >= 0) KV_OPEN_COORDINATE_GROUP(gid, cid, err);
  if (err < 0) {
    // Complete with its quotes, since the label built at the end is skipped while cid is still -1.
    // The numeric codes in proj keep their earlier values on this branch.
    geo.projhtext = "\"Local, m\"";
    vdatumtext = "Local";
    vunittext = "m";
  } else {
    int value = -1;
    KV_GET_HORIZ_UNITS(cid, value, err);
    // Both kinds of foot share unit code 1; only the label tells them apart. Every other value
    // counts as metres.
    if (value == 0 || value == 1) {
      hunittext = value == 0 ? "US ft" : "Intl ft";
      proj.hunits = 1;
    } else {
      hunittext = "m";
      proj.hunits = 2;
    }
    // Reset so that a read that stores nothing cannot pass off the previous attribute's value as
    // this one.
    value = -1;
    KV_GET_VERT_UNITS(cid, value, err);
    if (value == 0 || value == 1) {
      vunittext = value == 0 ? "US ft" : "Intl ft";
      // Unlike the horizontal units, metres need an explicit 2 here; any other value leaves the
      // label blank and vunits as it was.
      proj.vunits = 1;
    } else if (value == 2) {
      vunittext = "m";
      proj.vunits = 2;
    }
    value = -1;
    KV_GET_VERT_DATUM(cid, value, err);
    // The file's 0, 1, 2 map to the model's 9, 8, 7; other values change nothing.
    if (value == 0) { vdatumtext = "Local"; proj.vdatum = 9; }
    if (value == 1) { vdatumtext = "NGVD29"; proj.vdatum = 8; }
    if (value == 2) { vdatumtext = "NAVD88"; proj.vdatum = 7; }
    int version = 0, length = 0;
    KV_GET_COORD_VERSION(cid, version, err);
    KV_GET_WKT_STRING_SIZE(cid, length, err);
    if (err < 0) {
      // Closed first because the error call below does not return.
      KV_CLOSE_FILE(fid, err);
      DIAG_PRINT_ERROR(m, "Error reading WKT_STRING_SIZE", "  File: " + geo.grdfile);
    }
    std::string wkt;
    KV_GET_WKT(cid, wkt, err);

    // Projection name: "<system>_<zone>".
    const std::string projname = wkt_name(wkt, "PROJCS");
    // Splits at the first underscore only, so "NAD83_California_Zone_V" gives "NAD83" and
    // "California_Zone_V". With no underscore the whole name is the system and the zone is blank.
    const auto us = projname.find('_');
    systemtext = projname.substr(0, us);
    zonetext = us == std::string::npos ? "" : projname.substr(us + 1);
    // rfind with position 0 is a prefix test. A system matching neither branch leaves hsystem and
    // hzone unchanged.
    if (systemtext.rfind("UTM", 0) == 0) {
      proj.hsystem = 1;
      proj.hzone = leading_int(zonetext);
    } else if (systemtext.rfind("NAD83", 0) == 0 || systemtext.rfind("NAD27", 0) == 0) {
      systemtext = "State Plane";
      proj.hsystem = 2;
      // Preset for ZONE2FIP: an unknown zone name keeps "0000" and so gives hzone 0, while
      // California_Zone_V gives "0405" and hzone 405.
      std::string code = "0000";
      ZONE2FIP(zonetext, code);
      proj.hzone = leading_int(code);
    }
    const std::string datum = wkt_name(wkt, "DATUM");
    // Upper case serves the comparison only; an unrecognised datum is shown as the file spells it,
    // and hdatum stays as it was.
    const std::string udatum = TOUPPER(datum);
    if (udatum == "NAD83" || udatum == "D_NORTH_AMERICAN_1983") {
      proj.hdatum = 1;
      datumtext = "NAD83";
    } else if (udatum == "NAD27" || udatum == "D_NORTH_AMERICAN_1927") {
      proj.hdatum = 0;
      datumtext = "NAD27";
    } else {
      datumtext = datum;
    }
  }
  KV_CLOSE_FILE(fid, err);

  // Gives, for example, "NAD83, State Plane, California_Zone_V, US ft"; the zone keeps its
  // underscores because ZONE2FIP works on a copy.
  if (cid >= 0)
    geo.projhtext = "\"" + datumtext + ", " + systemtext + ", " + zonetext + ", " + hunittext + "\"";
  // Built on both branches, since the local fallback fills these two texts as well.
  geo.projvtext = "\"" + vdatumtext + ", " + vunittext + "\"";
}

}  // namespace zeb
