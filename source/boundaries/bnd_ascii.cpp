// The echo of the model inputs as text files in "ASCII_Input": the KOVA input
// datasets as text column files, every boundary string in one ".bid" file
// with full-grid cell numbers, the discharge, water-level and salinity curves
// of the flux and single water-level boundaries, and the wind curve.  The
// export reads the model and changes nothing in it.
#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "boundaries/bnd_lib.h"
#include "core/model.h"
#include "input/grid_inputs.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "kova/kova.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

const std::string kDir = "ASCII_Input";

// Left-adjusted in a field of n characters (a longer text is kept whole).
std::string left(const std::string& s, std::size_t n) {
  std::string r = s;
  if (r.size() < n) r.resize(n, ' ');
  return r;
}

// The case name of the output prefix: its directory part is not used, so
// every file lands directly in ASCII_Input.
std::string case_stem(const Model& m) {
  const std::string p(rtrim(m.out.outprefix));
  const auto k = p.find_last_of("/\\");
  return k == std::string::npos ? p : p.substr(k + 1);
}

void write_curve(Model& m, const std::string& file, int n, const Array<float>& x, const Array<float>& y, int dx,
                 int dy) {
  std::string out = "XYS 2 " + std::to_string(n) + " \"\"\n";
  for (int i = 1; i <= n; ++i) out += out_curve_number(x(i), dx) + " " + out_curve_number(y(i), dy) + "\n";
  std::ofstream f(setup_file(m, file), std::ios::out | std::ios::trunc | std::ios::binary);
  f << out;
  f.close();
  if (!f) DIAG_PRINT_ERROR(m, "Could not write ASCII input file: ", file);
}

// The driver of a boundary string: the salinity driver on the same cells.
const SAL_DRIVER* own_driver(const Model& m, int ncells, const Array<int>& cells) {
  const auto& sal = m.sal;
  const int n = std::min(sal.nsalstr, static_cast<int>(sal.sal_str.size()));
  for (int j = 0; j < n; ++j) {
    const auto& d = sal.sal_str[static_cast<std::size_t>(j)];
    if (d.ncellstr != ncells || ncells <= 0 || !d.icells.allocated()) continue;
    bool same = true;
    for (int i = 1; i <= ncells && same; ++i) same = d.icells(i) == cells(i);
    if (same) return &d;
  }
  return nullptr;
}

// True unless the entry's group opens and is no KOVA dataset.  The dataset
// cards of the boundary blocks name forcing series too (discharge curves,
// per-cell water levels and velocities): their groups hold properties, not
// time steps of a field, and are not exported here.  A file or group that
// cannot be opened is left to the dataset reader, which reports it.
bool exportable_dataset(const std::string& file, const std::string& path) {
  KovaInput in(std::string(rtrim(file)), std::string(rtrim(path)));
  if (in.open_file() < 0 || in.open_group(std::string(rtrim(path))) < 0) return true;
  int steps = 0, err = 0;
  KV_GET_DATASET_NUM_TIMES(in.group_id(), steps, err);
  return err >= 0;
}

}  // namespace

void WRITE_DATASETS_TO_ASCII(Model& m) {
  const auto& geo = m.geo;
  for (const auto& e : m.run.kovainput) {
    const std::string path(rtrim(e.path));
    const auto k = path.rfind('/');
    const std::string name = k == std::string::npos ? path : path.substr(k + 1);
    int status = 0;
    if ((e.kind == 1 || e.kind == 2) && !exportable_dataset(e.file, e.path)) continue;
    if (e.kind == 1) {
      Array<float> v(geo.ncellsD);
      READSCALH5(m, e.file, e.path, v, status);
      WRITESCALTXT(m, e.file, kDir, name, v, 1);
    } else if (e.kind == 2) {
      Array<float> x(geo.ncellsD), y(geo.ncellsD);
      READVECH5(m, e.file, e.path, x, y, status);
      WRITEVECTXT(m, e.file, kDir, name, x, y, 2);
    } else if (e.kind == 0) {
      // The grid's own latitudes or longitudes, in an array of the export's.
      Array<float> v(geo.ncellsD);
      READ_LATLON_DATASET(m, v, name == "Lats" ? "Lats" : "Lons");
      WRITESCALTXT(m, e.file, kDir, name, v, 1);
    }
  }
}

void WRITE_BOUNDARY_TO_ASCII(Model& m) {
  const auto& bnd = m.bnd;
  const auto& geo = m.geo;
  out_make_directory(m, kDir);
  const std::string stem = case_stem(m);
  const std::string bidname = kDir + "/" + stem + ".bid";
  std::string out = " " + left(std::to_string(bnd.nbnd_list), 4) + " !# of cellstrings\n";
  // The curves of a boundary are named by its string number; a number an
  // earlier flux or water-level boundary took already gets "_" and the
  // boundary's position in the list appended, for all its curves.
  std::set<int> used;
  auto curve_tag = [&](int idnum, int pos) {
    std::string tag = std::to_string(idnum);
    if (used.count(idnum)) {
      const std::string other = tag + "_" + std::to_string(pos);
      DIAG_PRINT_WARNING(m, "Curve file already written: " + kDir + "/" + stem + (pos <= bnd.nbnd_q ? "_q_" : "_h_") +
                                tag + ".xys",
                         "  Boundary " + std::to_string(pos) + " of the list is written with the number " + other);
      tag = other;
    }
    used.insert(idnum);
    return tag;
  };
  auto curve_name = [&](const std::string& infix, const std::string& tag) {
    return kDir + "/" + stem + infix + tag + ".xys";
  };
  auto salinity = [&](const std::string& tag, int ncells, const Array<int>& cells) {
    const SAL_DRIVER* d = own_driver(m, ncells, cells);
    if (!d) return;
    write_curve(m, curve_name("_sal_", tag), d->ntimes, d->times, d->vals, 2, 2);
  };
  int nq = 0, nh = 0, pos = 0;
  for (const auto& s : bnd.bnd_list) {
    ++pos;
    std::vector<int> ids;
    for (int j = 1; j <= s.ncells; ++j) {
      const int c = s.cells(j);
      const int id = geo.mapact2full.allocated() && c >= 1 ? geo.mapact2full(c) : c;
      if (ids.empty() || ids.back() != id) ids.push_back(id);
    }
    out += " " + left(std::to_string(ids.size()), 5) + "!# of cells in this cellstring\n";
    for (int id : ids) out += " " + left(std::to_string(id), 7) + "\n";
    if (s.bndtype == 1) {
      // The list holds the flux records first, in record order.
      ++nq;
      if (nq > bnd.nbnd_q) DIAG_PRINT_ERROR(m, "Could not locate correct Boundary string");
      const auto& r = bnd.bnd_q[static_cast<std::size_t>(nq - 1)];
      const std::string tag = curve_tag(s.idnum, pos);
      if (r.fluxmode == 2) write_curve(m, curve_name("_q_", tag), r.ntimes, r.times, r.fluxcurve, 2, 2);
      salinity(tag, r.ncells, r.cells);
    } else if (s.bndtype == 3) {
      ++nh;
      if (nh > bnd.nbnd_h) DIAG_PRINT_ERROR(m, "Error: Could not locate correct Boundary string");
      const auto& r = bnd.bnd_h[static_cast<std::size_t>(nh - 1)];
      const std::string tag = curve_tag(s.idnum, pos);
      write_curve(m, curve_name("_h_", tag), r.ntimes, r.times, r.wsecurve, 2, 4);
      salinity(tag, r.ncells, r.cells);
    }
  }
  std::ofstream f(setup_file(m, bidname), std::ios::out | std::ios::trunc | std::ios::binary);
  f << out;
  f.close();
  if (!f) DIAG_PRINT_ERROR(m, "Could not write ASCII input file: ", bidname);
}

void WRITE_WIND_TO_ASCII(Model& m) {
  const auto& met = m.met;
  if (met.wind_file.empty() || met.wind_file[0] == ' ') return;
  std::string dir, base, ext;
  FILEPARTS(rtrim(met.wind_file), dir, base, ext);
  const std::string e = TOLOWER(ext);
  std::string stem;
  if (e == "h5") {
    const auto k = base.find("_mp");
    stem = k == std::string::npos ? "" : base.substr(0, k);
  } else if (e == "xys") {
    return;  // the input already is a curve file
  } else {
    stem = base;
  }
  out_make_directory(m, kDir);
  const int n = met.nwind_curve;
  write_curve(m, kDir + "/" + stem + "_wind_vel.xys", n, met.wind_curve_time, met.wind_curve_speed, 1, 1);
  write_curve(m, kDir + "/" + stem + "_wind_dir.xys", n, met.wind_curve_time, met.wind_curve_dir, 1, 1);
}

}  // namespace zeb
