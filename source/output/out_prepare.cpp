// The run's output files, prepared when the set-up is complete: until every
// input is read and checked, no file of an earlier run is touched.
//
// A cold start writes its files afresh: the files it will write that an
// earlier run left are removed.  A continued run (a hot start) writes each
// time once: in every KOVA file it writes, the records of its simulation
// label at or after its start time are removed, those before it kept, and
// the run then writes from its start on.  Run twice from the same state, a
// run leaves the same series; continued from the end of an earlier run, it
// adds its records after those already there.  The log names each file and
// says which was done.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/fortran_format.h"
#include "core/model.h"
#include "core/output_files.h"
#include "kova/kova.h"
#include "main/subsystems.h"
#include "output/out_dek.h"
#include "output/out_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// A record within this of the start is the start's [h]: the single-precision
// clock stamps the records.
constexpr double kAtStart = static_cast<double>(0.0001f);

std::string hours_text(double t) { return VSTRLZ(static_cast<float>(t), "(F0.3)") + " hrs"; }

std::string times_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " time" : " times"); }

std::vector<std::string> unique_names(std::vector<std::string> files) {
  std::vector<std::string> out;
  for (auto& f : files) {
    if (f.empty() || std::find(out.begin(), out.end(), f) != out.end()) continue;
    out.push_back(std::move(f));
  }
  return out;
}

bool is_file(const std::string& f) {
  std::error_code ec;
  return std::filesystem::is_regular_file(f, ec);
}

// A cold start: the files of an earlier run go.
void remove_earlier_files(Model& m) {
  const auto& out = m.out;
  std::vector<std::string> files = out_files_written(m);
  files.insert(files.begin(), out.solfile);
  std::vector<std::string> removed;
  for (const auto& f : unique_names(files)) {
    if (out_is_input_file(m, f) || !is_file(f)) continue;
    std::string problem;
    if (!remove_regular_file(f, problem)) DIAG_PRINT_ERROR(m, "Could not delete output file- " + f, "  " + problem);
    removed.push_back(f);
  }
  if (removed.empty()) return;
  DIAG_PRINT_MESSAGE(m, "", "Output files of an earlier run replaced (a cold start writes its files afresh):");
  for (const auto& f : removed) DIAG_PRINT_MESSAGE(m, "  " + f);
}

// The KOVA files a continued run writes into: the solution files and the
// statistics file.
std::vector<std::string> continued_files(const Model& m) {
  std::vector<std::string> files = out_files_written(m);
  const auto& st = m.stat;
  const bool stats = st.statglobal.on || st.statflow.on || st.statsed.on || st.statsal.on || st.statwave.on;
  if (stats && !st.statfile.empty() && TOLOWER(FILEEXT(st.statfile)) == "h5") files.push_back(st.statfile);
  return unique_names(std::move(files));
}

}  // namespace

void out_resume_kova_file(Model& m, const std::string& file, double start) {
  if (!is_file(file)) return;
  int err = 0;
  hid_t fid = -1;
  KV_OPEN_FILE(file, false, fid, err);
  if (err < 0) {
    DIAG_PRINT_ERROR(m, "The output file of an earlier run cannot be continued: " + file,
                     "  It is not a KOVA (HDF5) file, or it cannot be written.",
                     "  Remove it, or name another output file, and run again.");
  }
  const std::string label(rtrim(m.out.simlabel));
  std::vector<std::string> paths;
  kv_dataset_group_paths(fid, label, paths, err);
  if (err < 0) paths.clear();  // nothing of this simulation label in the file
  std::set<double> kept, replaced;
  std::string failed;
  for (const auto& path : paths) {
    hid_t gid = -1;
    KV_OPEN_GROUP(fid, path, gid, err);
    if (err < 0) continue;
    int n = 0;
    KV_GET_DATASET_NUM_TIMES(gid, n, err);
    std::vector<double> times(static_cast<std::size_t>(std::max(n, 0)));
    if (err >= 0 && n > 0) KV_GET_DATASET_TIMES(gid, n, times.data(), err);
    if (err < 0) {
      int e = 0;
      KV_CLOSE_GROUP(gid, e);
      continue;
    }
    // The records before the start, as long as their times rise: a series
    // whose times go back (two runs written one after the other) keeps only
    // its first run's records before the start.
    int keep = 0;
    while (keep < n && times[keep] + kAtStart < start && (keep == 0 || times[keep] > times[keep - 1])) ++keep;
    for (int k = 0; k < n; ++k) (k < keep ? kept : replaced).insert(times[k]);
    if (keep < n) kv_keep_first_steps(gid, keep, err);
    int e = 0;
    KV_CLOSE_GROUP(gid, e);
    if (err >= 0 && keep == 0 && n > 0) kv_delete_group(fid, path, err);
    if (err < 0 && failed.empty()) failed = path;
  }
  KV_CLOSE_FILE(fid, err);
  if (!failed.empty()) {
    DIAG_PRINT_ERROR(m, "The output file of an earlier run cannot be cut back to the start of this run: " + file,
                     "  Dataset: " + failed, "  Remove the file, or name another output file, and run again.");
  }
  if (replaced.empty() && kept.empty()) return;
  if (replaced.empty()) {
    DIAG_PRINT_MESSAGE(m, "", "Continuing output file: " + file,
                       "  It holds " + times_text(kept.size()) + " up to " + hours_text(*kept.rbegin()) +
                           "; the run adds its times after them.");
    return;
  }
  const std::string before =
      kept.empty() ? std::string("none is kept")
                   : times_text(kept.size()) + " before it (" + hours_text(*kept.begin()) + " to " +
                         hours_text(*kept.rbegin()) + (kept.size() == 1 ? ") is kept" : ") are kept");
  DIAG_PRINT_MESSAGE(m, "", "Continuing output file: " + file,
                     "  Its " + times_text(replaced.size()) + " from the start of the run (" +
                         hours_text(start) + ") on " + (replaced.size() == 1 ? "is" : "are") +
                         " replaced by this run's; " + before + ".");
}

void out_prepare_files(Model& m) {
  auto& out = m.out;
  auto& com = m.com;
  if (m.hot.coldstart) {
    remove_earlier_files(m);
  } else if (out.write_kova) {
    const double start = com.timehrs;
    for (const auto& f : continued_files(m))
      if (!out_is_input_file(m, f)) out_resume_kova_file(m, f, start);
  }
  // No record at or after the start remains: the run writes from its start.
  if (!m.hot.coldstart) m.hot.hstarttime = -1.0f;

  if (!out_is_input_file(m, out.diagfile)) {
    std::string problem;
    if (!remove_regular_file(out.diagfile, problem))
      DIAG_PRINT_ERROR(m, "Could not delete output file- " + out.diagfile, "  " + problem);
  }

  if (out.write_sup) {
    const std::string dir = std::string(rtrim(m.run.flowpath)) + "ASCII_Solutions";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      std::filesystem::create_directories(dir, ec);
      if (ec) DIAG_PRINT_ERROR(m, "Failed to create subdirectory- " + dir);
    }
    const std::string prefix = dek_prefix(m);
    WRITE_SUP_FILE(m, prefix);
    WRITE_XY_FILE(m, prefix, rtrim(m.run.casename));
  }

  // The cell areas, stamped with the run's start.
  if (out.out_cellarea) {
    if (out.write_sup) WRITE_SCAL_DAT_FILE(m, dek_prefix(m), "Cell_Area", "area", dek_values(m.geo.areap, dek_count(m)));
    const std::string label = std::string(rtrim(out.simlabel)) + "/";
    WRITESCALH5(m, out.solfile, label, "Cell_Area", m.geo.areap, "m^2", com.timehrs, 1);
  }
}

}  // namespace zeb
