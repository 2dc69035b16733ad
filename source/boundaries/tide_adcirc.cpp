// Mesh tidal databases: the fort.14 mesh, the sub-mesh around the boundary
// points, the constants of its nodes from the .tdb file, and the vector
// interpolation to the points (see tide_tdb.h).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "boundaries/tide_tdb.h"
#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/record_scanner.h"
#include "geospatial/geo_lib.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// The constituent count is checked against this limit before any vector is sized from it, so a
// garbled first record cannot trigger a huge allocation.
constexpr int kMaxTdbCon = 38;
constexpr double kDegToRad = 0.017453292;
constexpr double kRadToDeg = 57.295776;

// A problem noted by the scanner itself takes precedence over the what text, since the item that
// failed to parse is then only a consequence. DIAG_PRINT_ERROR does not return, so just one of the
// two messages is issued and callers need no code after the call.
[[noreturn]] void tdb_read_error(Model& m, const std::string& file, const RecordScanner& sc, const std::string& what) {
  if (!sc.problem().empty())
    DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file, "  The file " + sc.problem());
  DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file,
                   "  Line " + std::to_string(sc.line_number()) + ": " + what,
                   "  Found: " + (sc.bad_item().empty() ? std::string("nothing") : sc.bad_item()));
}

// A stored number as a single-precision value; beyond its range the file is wrong.
float to_single(Model& m, const std::string& file, const RecordScanner& sc, double v) {
  // The comparison is negated so that a NaN, for which every comparison is false, is refused along
  // with values too large for a float.
  if (!(std::fabs(v) <= static_cast<double>(FLT_MAX)))
    DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file,
                     "  Line " + std::to_string(sc.line_number()) + ": value out of range",
                     "  Found: " + std::to_string(v));
  return static_cast<float>(v);
}

}  // namespace

// Turns a cosine part c and a sine part s back into an amplitude and a phase in degrees, from 0 up
// to but not including 360. For c = 0 and s = -2 the amplitude is 2, atan2 gives -90, and the
// phase becomes 270.
void tdb_amp_phase(double c, double s, float& amp, float& phase) {
  const double a = std::sqrt(c * c + s * s);
  amp = static_cast<float>(a);
  // A zero vector has no direction, so its phase is set to 0. TDB_INTERP_TRI relies on this for
  // points outside the mesh, which arrive here with c = s = 0.
  if (!(a > 0.0)) {
    phase = 0.0f;
    return;
  }
  double p = std::atan2(s, c) * kRadToDeg;
  if (p < 0.0) p += 360.0;
  float pf = static_cast<float>(p);
  // Rounding to float can push a value just under 360 up to 360 itself: 359.999999 becomes 360.0f,
  // because floats near there are about 0.00003 apart. It is folded to 0 to keep the half-open
  // range.
  if (pf >= 360.0f) pf = 0.0f;
  phase = pf;
}

// Fills row i of the outputs with the constants of mesh node want(i) and column j with constituent
// names[j-1]. The entries of want must come in the order in which the nodes stand in the file,
// without repeats, because the file is passed once and never rewound. vel may be null when
// velocities are not needed.
void TDB_ADCIRC_READ(Model& m, const std::string& file, int nwant, const Array<int>& want, int nreq,
                     const std::vector<std::string>& reqnames, int& ncon, std::vector<std::string>& names,
                     Array<float>& speed, Array<float, 2>& amp, Array<float, 2>& phase, TdbVelocity* vel,
                     int nmesh) {
  RecordScanner sc;
  const std::string why = sc.open(file);
  if (!why.empty()) diag_file_error(m, why, "Could not find tidal database file: " + file);

  // 1. Constituent count.
  ListReader r("");
  long nfile = 0;
  if (!sc.record(r) || r.read(nfile) != ReadStatus::ok || nfile < 0)
    tdb_read_error(m, file, sc, "number of constituents expected");
  if (nfile > kMaxTdbCon)
    DIAG_PRINT_ERROR(m, "Maximum number of constituents exceeded in", "Tidal Database File: " + file);
  const int nc = static_cast<int>(nfile);

  // 2. Frequency [rad/s], two unused numbers and the name of each.
  std::vector<std::string> fnames(static_cast<std::size_t>(nc));
  std::vector<float> fspeed(static_cast<std::size_t>(nc));
  for (int k = 0; k < nc; ++k) {
    double freq = 0.0, unused1 = 0.0, unused2 = 0.0;
    std::string name;
    // The negated range test also refuses a NaN frequency, which would otherwise end up in the
    // speeds.
    if (!sc.record(r) || !r(freq, unused1, unused2) || r.read(name, 6) != ReadStatus::ok || !(std::fabs(freq) <= 1e30))
      tdb_read_error(m, file, sc, "frequency [rad/s], two numbers and a name expected for constituent " +
                                      std::to_string(k + 1));
    fnames[static_cast<std::size_t>(k)] = std::string(rtrim(name));
    // Converts rad/s to degrees per hour: a frequency of 0.0001 gives 0.36 rad/h, or about 20.63
    // degrees per hour.
    fspeed[static_cast<std::size_t>(k)] =
        static_cast<float>(static_cast<float>(freq) * 3600.0f * static_cast<float>(kRadToDeg));
  }

  // 3. Node count.
  long nnodes = 0;
  if (!sc.record(r) || r.read(nnodes) != ReadStatus::ok || nnodes < 0)
    tdb_read_error(m, file, sc, "number of nodes expected");
  // The reading stops at the last wanted node: a count larger than the file
  // holds would pass unseen, so it must be the mesh's.
  if (nmesh >= 0 && nnodes != nmesh)
    DIAG_PRINT_ERROR(m, "Problem reading tidal database file", "  File: " + file,
                     "  Line " + std::to_string(sc.line_number()) + ": " + std::to_string(nnodes) +
                         " nodes; the mesh of the database has " + std::to_string(nmesh));

  // 4. Selection.
  std::vector<int> sel;
  // sel holds 0-based positions in the file's constituent list. Without a request it takes them
  // all in file order; otherwise it follows the order of the request, and a name requested twice
  // gets two columns.
  if (nreq == 0) {
    for (int k = 0; k < nc; ++k) sel.push_back(k);
  } else {
    for (int q = 0; q < nreq; ++q) {
      // Trailing blanks are removed here as they were from the file's names, so padding does not
      // affect the match. Upper and lower case still do.
      const std::string want_name(rtrim(reqnames[static_cast<std::size_t>(q)]));
      const auto it = std::find(fnames.begin(), fnames.end(), want_name);
      if (it == fnames.end()) {
        DIAG_PRINT_WARNING(m, "Constituent " + want_name + " missing", "  Skipping constituent",
                           "  Tidal Database File: " + file);
        continue;
      }
      sel.push_back(static_cast<int>(it - fnames.begin()));
    }
  }
  // Skipped constituents make ncon smaller than nreq, so callers must pair the columns with names
  // and not with their own request list.
  ncon = static_cast<int>(sel.size());

  // 5. Outputs.
  names.assign(static_cast<std::size_t>(ncon), std::string());
  speed.allocate(ncon);
  for (int j = 1; j <= ncon; ++j) {
    names[static_cast<std::size_t>(j - 1)] = fnames[static_cast<std::size_t>(sel[static_cast<std::size_t>(j - 1)])];
    speed(j) = fspeed[static_cast<std::size_t>(sel[static_cast<std::size_t>(j - 1)])];
  }
  amp.allocate(nwant, ncon);
  phase.allocate(nwant, ncon);
  if (vel != nullptr) {
    vel->uamp.allocate(nwant, ncon);
    vel->uphase.allocate(nwant, ncon);
    vel->vamp.allocate(nwant, ncon);
    vel->vphase.allocate(nwant, ncon);
  }
  // The outputs are already allocated with zero rows at this point, so a caller without nodes
  // still gets valid names and speeds and the node records are not read.
  if (nwant == 0) return;

  // 6. Nodes, in one forward pass that ends after the last wanted node.
  const long nlevel = 1 + 2L * nc, nvel = 2L * nc;
  // One buffer serves both record kinds and is sized for the longer. A water-level record holds
  // the node number and then an amplitude and phase per constituent; a velocity record holds the
  // pairs alone. With 8 constituents that is 17 and 16 numbers.
  std::vector<double> rec(static_cast<std::size_t>(nlevel));
  const long quarter = nnodes / 4;
  int next = 1;  // the wanted node looked for
  for (long k = 1; k <= nnodes && next <= nwant; ++k) {
    std::string_view line;
    // The end of the file only leaves the loop here; the checks after it decide whether that was a
    // read problem or a missing node.
    if (!sc.next_line(line)) break;
    long id = 0;
    if (!sc.leading_int(line, id)) tdb_read_error(m, file, sc, "node number expected");
    // The test on quarter comes first because it is 0 for fewer than four nodes, and the remainder
    // would then divide by zero.
    if (quarter > 0 && k % quarter == 0) console_line("Percent Read: " + std::to_string(100 * k / nnodes));
    if (id != want(next)) {
      // An unwanted node must still be consumed whole, the rest of its water-level values and both
      // velocity records, or the next pass would take a velocity record for the start of a node.
      if (!sc.skip_from(line, nlevel) || !sc.skip_records(2, nvel))
        tdb_read_error(m, file, sc, "constants of node " + std::to_string(id) + " expected");
      continue;
    }
    auto store = [&](Array<float, 2>& a, Array<float, 2>& p, int offset) {
      for (int j = 1; j <= ncon; ++j) {
        // Finds the pair of a constituent in rec; offset 1 steps over the node number of a
        // water-level record. For sel = 2 the amplitude is rec[5] and the phase rec[6], against
        // rec[4] and rec[5] in a velocity record.
        const auto c = static_cast<std::size_t>(offset + 2 * sel[static_cast<std::size_t>(j - 1)]);
        a(next, j) = to_single(m, file, sc, rec[c]);
        p(next, j) = to_single(m, file, sc, rec[c + 1]);
      }
    };
    if (!sc.reals_from(line, nlevel, rec.data()))
      tdb_read_error(m, file, sc, "water-level constants of node " + std::to_string(id) + " expected");
    store(amp, phase, 1);
    // rec is overwritten by each read, so every record is stored before the next one is fetched.
    // The x-velocity record precedes the y-velocity record.
    if (vel != nullptr) {
      if (!sc.read_reals(nvel, rec.data()))
        tdb_read_error(m, file, sc, "x-velocity constants of node " + std::to_string(id) + " expected");
      store(vel->uamp, vel->uphase, 0);
      if (!sc.read_reals(nvel, rec.data()))
        tdb_read_error(m, file, sc, "y-velocity constants of node " + std::to_string(id) + " expected");
      store(vel->vamp, vel->vphase, 0);
    } else if (!sc.skip_records(2, nvel)) {
      tdb_read_error(m, file, sc, "velocity constants of node " + std::to_string(id) + " expected");
    }
    ++next;
  }
  // A scanner problem is reported before the count of nodes found, as it is the cause of any nodes
  // still missing.
  if (!sc.problem().empty()) tdb_read_error(m, file, sc, "");
  if (next <= nwant) {
    DIAG_PRINT_ERROR(m, "Tidal database file does not hold every node of its mesh near the boundary",
                     "  File: " + file,
                     "  Node " + std::to_string(want(next)) + " not found; the file gives " + std::to_string(nnodes) +
                         " nodes");
  }
}

// Interpolates each constituent as a vector, because phases cannot be averaged across 360. Two
// corners of weight 0.5 with amplitude 1 and phases 350 and 10 give an amplitude of about 0.985 at
// phase 0, where averaging the phases would give 180.
void TDB_INTERP_TRI(int npts, const Array<int, 2>& ids, const Array<float, 2>& w, int /*nnodes*/, int ncon,
                    const Array<float, 2>& amp, const Array<float, 2>& phase, Array<float, 2>& ampo,
                    Array<float, 2>& phaseo, const TdbVelocity* vel, TdbVelocity* velo) {
  auto one = [&](const Array<float, 2>& a, const Array<float, 2>& p, Array<float, 2>& ao, Array<float, 2>& po, int i,
                 int j) {
    double c = 0.0, s = 0.0;
    // ids(1, i) is 0 for a point in no element; its sums stay zero and it gets amplitude and phase
    // 0. Otherwise ids(2..4, i) are the corner nodes, used as rows of a and p, and w(1..3, i)
    // their weights.
    if (ids(1, i) > 0) {
      for (int k = 1; k <= 3; ++k) {
        const int n = ids(k + 1, i);
        const double g = static_cast<double>(p(n, j)) * kDegToRad;
        c += static_cast<double>(w(k, i)) * a(n, j) * std::cos(g);
        s += static_cast<double>(w(k, i)) * a(n, j) * std::sin(g);
      }
    }
    tdb_amp_phase(c, s, ao(i, j), po(i, j));
  };
  for (int i = 1; i <= npts; ++i)
    for (int j = 1; j <= ncon; ++j) {
      one(amp, phase, ampo, phaseo, i, j);
      if (vel != nullptr && velo != nullptr) {
        one(vel->uamp, vel->uphase, velo->uamp, velo->uphase, i, j);
        one(vel->vamp, vel->vphase, velo->vamp, velo->vphase, i, j);
      }
    }
}

void TIDE_ADCIRC(Model& m, const std::string& dbname, const std::string& dbpath, int npts, const Array<float>& x,
                 const Array<float>& y, int nreq, const std::vector<std::string>& reqnames, int& ncon,
                 std::vector<std::string>& names, Array<float>& speed, Array<float, 2>& amp, Array<float, 2>& phase,
                 TdbVelocity* vel) {
  // 1. File names (no length limit on the directory).
  const std::string dir(rtrim(dbpath));
  // Any name that does not begin with EC2001 selects the enpac2003 files. The directory is put in
  // front as given, so dbpath must already end with its separator.
  const std::string base = dbname.rfind("EC2001", 0) == 0 ? "ec2001" : "enpac2003";
  const std::string grd = dir + base + ".grd", tdb = dir + base + ".tdb";

  // 2. Mesh.
  console_line(" Reading Tidal Database Grid ...");
  int ne = 0, nn = 0;
  Array<float> xm, ym, dm;
  Array<int, 2> ele;
  READ_GRID14(m, grd, ne, nn, xm, ym, dm, ele);
  console_line("   Elements: " + std::to_string(ne) + " Nodes: " + std::to_string(nn));

  // 3. The points' box, padded by the largest element extent: every element
  // that can hold a point then has all its nodes in the box, also for a
  // straight string (a box of zero width) or a string shorter than an element.
  float xmin = 1.0f, xmax = -1.0f, ymin = 1.0f, ymax = -1.0f;  // empty
  if (npts > 0) {
    xmin = xmax = x(1);
    ymin = ymax = y(1);
    for (int i = 2; i <= npts; ++i) {
      xmin = std::min(xmin, x(i)), xmax = std::max(xmax, x(i));
      ymin = std::min(ymin, y(i)), ymax = std::max(ymax, y(i));
    }
    float pad = 0.0f;
    for (int e = 1; e <= ne; ++e) {
      float ex0 = xm(ele(1, e)), ex1 = ex0, ey0 = ym(ele(1, e)), ey1 = ey0;
      for (int k = 2; k <= 3; ++k) {
        ex0 = std::min(ex0, xm(ele(k, e))), ex1 = std::max(ex1, xm(ele(k, e)));
        ey0 = std::min(ey0, ym(ele(k, e))), ey1 = std::max(ey1, ym(ele(k, e)));
      }
      // The pad is the largest width or height over the whole mesh, not just near the points. An
      // element 0.2 wide and 0.5 high raises it to at least 0.5.
      pad = std::max({pad, ex1 - ex0, ey1 - ey0});
    }
    xmin -= pad, xmax += pad, ymin -= pad, ymax += pad;
  }

  // 4. Sub-mesh.
  console_line(" Extracting Subgrid ...");
  int nesub = 0, nnsub = 0;
  Array<float> xs, ys, ds;
  Array<int, 2> es;
  Array<int> nodemap;
  // From here on nodes carry sub-mesh numbers; nodemap gives the mesh number of each and serves as
  // the want list of the reader, which needs it in file order.
  TRISUBRECT(m, ne, nn, xm, ym, dm, ele, xmin, xmax, ymin, ymax, nesub, nnsub, xs, ys, ds, es, nodemap);
  console_line("   Elements: " + std::to_string(nesub) + " Nodes: " + std::to_string(nnsub));
  // The full mesh is no longer needed once the sub-mesh is cut out, so its memory is released
  // before the constants are read. The node count nn is kept for the check against the .tdb file.
  xm.deallocate(), ym.deallocate(), dm.deallocate(), ele.deallocate(), ds.deallocate();

  // 5. Constants of the sub-mesh nodes.
  console_line(" Reading Tidal Database: " + tdb);
  Array<float, 2> namp, nphase;
  TdbVelocity nvel;
  // Row i of namp and nphase belongs to sub-mesh node i, the same numbering that es uses, so the
  // corner numbers in ids can index them directly.
  TDB_ADCIRC_READ(m, tdb, nnsub, nodemap, nreq, reqnames, ncon, names, speed, namp, nphase,
                  vel != nullptr ? &nvel : nullptr, nn);

  // 6. Coefficients.
  console_line(" Calculating Interpolation Coefficients ...");
  Array<int, 2> ids(4, npts);
  Array<float, 2> w(3, npts);
  INTERP_COEF_TRI2PTS(m, nesub, nnsub, xs, ys, es, npts, x, y, 1e20f, ids, w);
  int nout = 0, first = 0;
  // The count is incremented only for points without an element, and first is set only while the
  // count is still 0, so it keeps the earliest such point.
  for (int i = 1; i <= npts; ++i)
    if (ids(1, i) == 0 && nout++ == 0) first = i;
  if (nout > 0)
    DIAG_PRINT_WARNING(m, std::to_string(nout) + " boundary point(s) lie outside the tidal database mesh",
                       "  Mesh: " + grd,
                       "  First such point: longitude " + list_directed(x(first)) + ", latitude " +
                           list_directed(y(first)),
                       "  Amplitude and phase there are 0");

  // 7. Interpolation.
  amp.allocate(npts, ncon);
  phase.allocate(npts, ncon);
  if (vel != nullptr) {
    vel->uamp.allocate(npts, ncon);
    vel->uphase.allocate(npts, ncon);
    vel->vamp.allocate(npts, ncon);
    vel->vphase.allocate(npts, ncon);
  }
  console_line(" Interpolating Tidal Constituents ...");
  // nvel holds the velocity constants at the sub-mesh nodes and vel receives them at the points;
  // both are null together when the caller wants no velocities.
  TDB_INTERP_TRI(npts, ids, w, nnsub, ncon, namp, nphase, amp, phase, vel != nullptr ? &nvel : nullptr, vel);
}

}  // namespace zeb
