// Parent solution steps: each parent keeps a window of order + 1 consecutive
// steps of its water levels (and velocities) around the current time, read
// from a KOVA solution file by step number or from ADCIRC fort.63 / fort.64
// files in order.  A step time t_p [file unit] becomes
//   t = t_p timefac + pstarthrs   [h after the run start].
// With M = max(order, 2) the window moves while timehrs >= its time at place
// M, so after a call the current time lies before place M: between the first
// two steps for orders 1 and 2, between the middle two for order 3.
//
// Velocities are turned into the flow grid's axes as they are read (velrot).
// A parent's KOVA datasets stay open from their first step read to the end of
// the run, their time lists read once: a step read late in a long parent
// costs what one early in it does.
#include <cmath>
#include <string>

#include "boundaries/bnd_lib.h"
#include "boundaries/nest_lib.h"
#include "core/model.h"
#include "input/adcirc_steps.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

constexpr int kStepBeyondEnd = -999;
constexpr int kWrongWidth = -998;

// Opens the dataset group; on success the caller closes fid and gid.
int open_dataset(const std::string& file, const std::string& path, hid_t& fid, hid_t& gid) {
  int err = 0;
  KV_OPEN_FILE(std::string(rtrim(file)), true, fid, err);
  if (err < 0) return err;
  KV_OPEN_GROUP(fid, std::string(rtrim(path)), gid, err);
  if (err < 0) {
    int e = 0;
    KV_CLOSE_FILE(fid, e);
  }
  return err;
}

void close_dataset(hid_t fid, hid_t gid) {
  int e = 0;
  if (gid >= 0) KV_CLOSE_GROUP(gid, e);
  if (fid >= 0) KV_CLOSE_FILE(fid, e);
}

// The time list of the group, read (again) when it does not reach step k.
int read_times(hid_t gid, int k, std::vector<double>& times) {
  if (static_cast<int>(times.size()) >= k) return 0;
  int nt = 0, err = 0;
  KV_GET_DATASET_NUM_TIMES(gid, nt, err);
  if (err < 0) return err;
  if (nt < k) return kStepBeyondEnd;
  times.assign(static_cast<std::size_t>(nt), 0.0);
  KV_GET_DATASET_TIMES(gid, nt, times.data(), err);
  if (err < 0) times.clear();
  return err < 0 ? err : 0;
}

int check_width(hid_t gid, int n) {
  int nv = 0, err = 0;
  KV_GET_DATASET_NUMVALS(gid, nv, err);
  if (err < 0) return err;
  return nv == n ? 0 : kWrongWidth;
}

// The open group of the dataset (kept in `keep` when given) and the time of
// step k; read(gid) then reads the values.  Returns the status.
template <class Read>
int step_read(const std::string& file, const std::string& path, int n, int k, NestKovaSteps* keep, float& time,
              Read read) {
  NestKovaSteps local;
  NestKovaSteps& s = keep ? *keep : local;
  if (s.gid < 0) {
    hid_t fid = -1, gid = -1;
    if (const int err = open_dataset(file, path, fid, gid); err < 0) return err;
    s.fid = fid, s.gid = gid;
  }
  const hid_t gid = static_cast<hid_t>(s.gid);
  int err = read_times(gid, k, s.times);
  if (err >= 0 && s.nvalues != n) {
    err = check_width(gid, n);
    if (err >= 0) s.nvalues = n;
  }
  if (err >= 0) {
    time = static_cast<float>(s.times[static_cast<std::size_t>(k - 1)]);
    err = read(gid);
  }
  return err < 0 ? err : 0;
}

[[noreturn]] void step_failure(Model& m, const std::string& file, const std::string& path, const std::string& what,
                               int step, int err) {
  if (err == kWrongWidth)
    DIAG_PRINT_ERROR(m, "Parent solution does not match the parent grid: " + file, "  Path: " + path,
                     "  The dataset holds another number of values a step than the grid has cells");
  if (err == kStepBeyondEnd)
    DIAG_PRINT_ERROR(m, "Parent solution ends before the run needs its step " + std::to_string(step),
                     "  File: " + file, "  Path: " + path, "  Dataset: " + what);
  ERROR_INVALID_DATASET(m, file, path, what);
}

bool is_ext(const std::string& file, const char* e) {
  const std::string ext = TOLOWER(FILEEXT(std::string(rtrim(file))));
  return ext.compare(0, 2, e) == 0 && ext.size() >= 2;
}

AdcircStepFile& adcirc_file(Model& m, std::shared_ptr<AdcircStepFile>& f, const std::string& file) {
  if (!f) f = std::make_shared<AdcircStepFile>();
  if (!f->is_open()) {
    if (!f->open(std::string(rtrim(file))))
      DIAG_PRINT_ERROR(m, "Could not open parent ADCIRC solution file: " + file, "  " + f->problem());
    std::string line;
    for (int i = 0; i < 2; ++i)
      if (!f->read_line(line)) DIAG_PRINT_ERROR(m, "Parent ADCIRC solution file ends in its header: " + file);
  }
  return *f;
}

void rotate(float deg, int n, Array<float, 2>& u, Array<float, 2>& v, int col) {
  if (std::fabs(deg) < 1.0e-4f) return;
  const float a = deg * 0.017453292f, c = std::cos(a), s = std::sin(a);
  for (int i = 1; i <= n; ++i) {
    const float x = u(i, col), y = v(i, col);
    u(i, col) = x * c - y * s;
    v(i, col) = x * s + y * c;
  }
}

// Step k (or the next ADCIRC step) into window column col.
void read_wse_step(Model& m, PARSIM_TYPE& p, int k, int col) {
  const int n = p.nparcell;
  Array<float> vals(n);
  float time = 0.0f;
  if (is_ext(p.wsefile, "h5")) {
    int err = 0;
    if (!p.wsesteps) p.wsesteps = std::make_shared<NestKovaSteps>();
    READPARSCALSTEPH5(m, p.wsefile, p.wsepath, n, k, time, vals, err, p.wsesteps.get());
    if (err < 0) step_failure(m, p.wsefile, p.wsepath, "Water Elevation", k, err);
  } else {
    int st = 0;
    READSTEP63(m, adcirc_file(m, p.f63, p.wsefile), n, time, vals, st);
  }
  p.timewse(col) = time * p.timefac + p.pstarthrs;
  for (int i = 1; i <= n; ++i) p.wsepar(i, col) = vals(i);
}

void read_vel_step(Model& m, PARSIM_TYPE& p, int k, int col) {
  const int n = p.nparcell;
  Array<float> u(n), v(n);
  float time = 0.0f;
  if (is_ext(p.velfile, "h5")) {
    int err = 0;
    if (!p.velsteps) p.velsteps = std::make_shared<NestKovaSteps>();
    READPARVECSTEPH5(m, p.velfile, p.velpath, k, n, time, u, v, err, p.velsteps.get());
    if (err < 0) step_failure(m, p.velfile, p.velpath, "Current Velocity", k, err);
  } else {
    int st = 0;
    READSTEP64(m, adcirc_file(m, p.f64, p.velfile), n, time, u, v, st);
  }
  p.timevel(col) = time * p.timefac + p.pstarthrs;
  for (int i = 1; i <= n; ++i) p.upar(i, col) = u(i), p.vpar(i, col) = v(i);
  rotate(p.velrot, n, p.upar, p.vpar, col);
}

void check_format(Model& m, const std::string& file, const char* ascii) {
  if (!is_ext(file, "h5") && !is_ext(file, ascii))
    DIAG_PRINT_ERROR(m, "Format not understood for file: " + std::string(rtrim(file)));
}

// Shifts the columns 2..N+1 of a (n, N+1) window down by one.
void shift(Array<float, 2>& a, int n, int N) {
  for (int c = 1; c <= N; ++c)
    for (int i = 1; i <= n; ++i) a(i, c) = a(i, c + 1);
}

}  // namespace

NestKovaSteps::~NestKovaSteps() { close_dataset(static_cast<hid_t>(fid), static_cast<hid_t>(gid)); }

void READPARSCALSTEPH5(Model&, const std::string& file, const std::string& path, int n, int k, float& time,
                       Array<float>& values, int& err, NestKovaSteps* keep) {
  err = step_read(file, path, n, k, keep, time, [&](hid_t gid) {
    int e = 0;
    KV_READ_SCALAR_VALUES_TIMESTEP(gid, k, n, values.data(), e);
    return e;
  });
}

void READPARVECSTEPH5(Model&, const std::string& file, const std::string& path, int k, int n, float& time,
                      Array<float>& u, Array<float>& v, int& err, NestKovaSteps* keep) {
  std::vector<float> both(2 * static_cast<std::size_t>(std::max(n, 0)));
  err = step_read(file, path, n, k, keep, time, [&](hid_t gid) {
    int e = 0;
    KV_READ_VECTOR_VALUES_TIMESTEP(gid, k, n, 2, both.data(), e);
    return e;
  });
  if (err < 0) return;
  for (int i = 1; i <= n; ++i) {
    u(i) = both[2 * static_cast<std::size_t>(i - 1)];
    v(i) = both[2 * static_cast<std::size_t>(i - 1) + 1];
  }
}

void PAR_WSE_EVAL(Model& m, PARSIM_TYPE& p) {
  const int N = p.torder;
  if (p.istepwse == 0) {
    check_format(m, p.wsefile, "63");
    for (int i = 1; i <= N + 1; ++i) read_wse_step(m, p, ++p.istepwse, i);
  }
  const int M = std::max(N, 2);
  while (m.com.timehrs >= p.timewse(M)) {
    ++p.istepwse;
    for (int i = 1; i <= N; ++i) p.timewse(i) = p.timewse(i + 1);
    shift(p.wsepar, p.nparcell, N);
    read_wse_step(m, p, p.istepwse, N + 1);
  }
}

void PAR_VEL_EVAL(Model& m, PARSIM_TYPE& p) {
  const int N = p.vtorder;
  if (p.istepvel == 0) {
    check_format(m, p.velfile, "64");
    for (int i = 1; i <= N + 1; ++i) read_vel_step(m, p, ++p.istepvel, i);
  }
  const int M = std::max(N, 2);
  while (m.com.timehrs >= p.timevel(M)) {
    ++p.istepvel;
    for (int i = 1; i <= N; ++i) p.timevel(i) = p.timevel(i + 1);
    shift(p.upar, p.nparcell, N);
    shift(p.vpar, p.nparcell, N);
    read_vel_step(m, p, p.istepvel, N + 1);
  }
}

}  // namespace zeb
