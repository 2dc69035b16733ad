// The run's output files, prepared when the set-up is complete: until every
// input is read and checked, no file of an earlier run is touched.
//
// A cold start writes its files afresh: the files it will write that an
// earlier run left are removed.  A continued run (a hot start) writes each
// time once: in every series file it goes on writing (the KOVA solution and
// statistics files, the DEK ASCII dataset files, the Tecplot history) the
// records at or after its start time are removed, those before it kept, and
// the run then writes from its start on.  No record is written for a time
// before the start (the run holds no state of it), so a record holds the
// state of its own time.  Run twice from the same state, a run leaves the
// same series; continued from the end of an earlier run, it adds its records
// after those already there.  Every file is read, and checked that it can be
// written, before any is cut: a run that stops for one file leaves them all
// as they were.  The log names each file and says how many records were
// kept, replaced by the run's and removed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// How many leading records of a series a continued run starting at `start`
// [h] keeps: those before it, as long as their times rise (a series whose
// times go back, two runs written one after the other, keeps only its first
// run's records before the start).  tol: the times' resolution [h].
std::size_t keep_before(const std::vector<double>& times, double start, double tol) {
  std::size_t keep = 0;
  while (keep < times.size() && times[keep] + tol < start && (keep == 0 || times[keep] > times[keep - 1])) ++keep;
  return keep;
}

// The times of an earlier run's records in one file: kept (before the
// start), replaced (the continued run writes them again) and removed (at or
// after the start, and not written again: past the run's end or off its
// time lists).
struct TimeLedger {
  std::set<double> kept, replaced, removed;
};

// Whether the continued run writes a record at time t [h] into the file:
// the times of the lists of the groups writing it between the start and the
// end of the run, the cell areas at the start (common file) and the highest
// levels at the end (water-level file); a file no group names (statistics,
// the Tecplot history) takes records over the whole run.
bool run_writes_at(const Model& m, const std::string& file, double t) {
  const auto& out = m.out;
  const double start = m.com.timehrs, end = m.com.durationhrs;
  const double tol = out_same_time(t);
  if (t + tol < start || t - tol > end) return false;
  if (out.out_cellarea && file == out.solfile && std::fabs(t - start) <= tol) return true;
  if (out.write_kova && file == out.outgrp[kGrpWse].file && std::fabs(t - end) <= tol) return true;
  bool named = false;
  for (int k = 1; k <= kNumOutGroups; ++k) {
    const auto& g = out.outgrp[k];
    if (!g.active || g.file != file) continue;
    named = true;
    const auto it = std::lower_bound(g.times.begin(), g.times.end(), t - tol);
    if (it != g.times.end() && *it <= t + tol) return true;
  }
  return !named;
}

void sort_times(const Model& m, const std::string& file, const std::vector<double>& times, std::size_t keep,
                TimeLedger& ledger) {
  for (std::size_t k = 0; k < times.size(); ++k) {
    if (k < keep) ledger.kept.insert(times[k]);
    else if (run_writes_at(m, file, times[k])) ledger.replaced.insert(times[k]);
    else ledger.removed.insert(times[k]);
  }
}

std::string span_text(const std::set<double>& t) {
  return t.size() == 1 ? hours_text(*t.begin()) : hours_text(*t.begin()) + " to " + hours_text(*t.rbegin());
}

// The log's account of a continued file.
void report(Model& m, const std::string& file, const TimeLedger& l) {
  const auto& kept = l.kept;
  if (l.replaced.empty() && l.removed.empty()) {
    if (kept.empty()) return;
    DIAG_PRINT_MESSAGE(m, "", "Continuing output file: " + file,
                       "  It holds " + times_text(kept.size()) + " up to " + hours_text(*kept.rbegin()) +
                           "; the run adds its times after them.");
    return;
  }
  const std::string before =
      kept.empty() ? std::string("none is kept")
                   : times_text(kept.size()) + " before it (" + span_text(kept) + (kept.size() == 1 ? ") is kept" : ") are kept");
  const std::string from = " from the start of the run (" + hours_text(m.com.timehrs) + ") on ";
  if (l.removed.empty()) {
    DIAG_PRINT_MESSAGE(m, "", "Continuing output file: " + file,
                       "  Its " + times_text(l.replaced.size()) + from + (l.replaced.size() == 1 ? "is" : "are") +
                           " replaced by this run's; " + before + ".");
    return;
  }
  std::set<double> all(l.replaced);
  all.insert(l.removed.begin(), l.removed.end());
  DIAG_PRINT_MESSAGE(m, "", "Continuing output file: " + file,
                     "  Its " + times_text(all.size()) + from + (all.size() == 1 ? "is" : "are") + " removed: " +
                         std::to_string(l.replaced.size()) + " replaced by this run's, " +
                         std::to_string(l.removed.size()) + " (" + span_text(l.removed) +
                         ") not written by this run; " + before + ".");
}

[[noreturn]] void cannot_continue(Model& m, const std::string& file, const std::string& why) {
  DIAG_PRINT_ERROR(m, "The output file of an earlier run cannot be continued: " + file, "  " + why,
                   "  Remove it, or name another output file, and run again.");
}

// A KOVA file a continued run writes into: its dataset groups of the run's
// simulation label and how many records each keeps.
struct KovaCut {
  std::string file;
  struct Group {
    std::string path;
    int n = 0, keep = 0;
  };
  std::vector<Group> groups;
  TimeLedger ledger;
};

// Reads what the cut of a file will do; opening it for writing, so that a
// file that cannot be written (not a KOVA file, held open by a reader) stops
// the run before any file is cut.  False when the file does not exist.
bool plan_kova_cut(Model& m, const std::string& file, KovaCut& cut) {
  cut = {};
  cut.file = file;
  if (!is_file(file)) return false;
  int err = 0;
  hid_t fid = -1;
  KV_OPEN_FILE(file, false, fid, err);
  if (err < 0) cannot_continue(m, file, "It is not a KOVA (HDF5) file, or it cannot be written (a reader may hold it open).");
  const double start = m.com.timehrs;
  const std::string label(rtrim(m.out.simlabel));
  std::vector<std::string> paths;
  kv_dataset_group_paths(fid, label, paths, err);
  if (err < 0) paths.clear();  // nothing of this simulation label in the file
  for (const auto& path : paths) {
    hid_t gid = -1;
    KV_OPEN_GROUP(fid, path, gid, err);
    if (err < 0) continue;
    int n = 0;
    KV_GET_DATASET_NUM_TIMES(gid, n, err);
    std::vector<double> times(static_cast<std::size_t>(std::max(n, 0)));
    if (err >= 0 && n > 0) KV_GET_DATASET_TIMES(gid, n, times.data(), err);
    int e = 0;
    KV_CLOSE_GROUP(gid, e);
    if (err < 0) continue;
    const std::size_t keep = keep_before(times, start, out_same_time(start));
    sort_times(m, file, times, keep, cut.ledger);
    cut.groups.push_back({path, n, static_cast<int>(keep)});
  }
  KV_CLOSE_FILE(fid, err);
  return true;
}

void cut_kova_file(Model& m, const KovaCut& cut) {
  int err = 0;
  hid_t fid = -1;
  KV_OPEN_FILE(cut.file, false, fid, err);
  if (err < 0) cannot_continue(m, cut.file, "It is not a KOVA (HDF5) file, or it cannot be written.");
  std::string failed;
  for (const auto& g : cut.groups) {
    if (g.keep >= g.n) continue;
    hid_t gid = -1;
    KV_OPEN_GROUP(fid, g.path, gid, err);
    if (err >= 0) {
      kv_keep_first_steps(gid, g.keep, err);
      int e = 0;
      KV_CLOSE_GROUP(gid, e);
      if (err >= 0 && g.keep == 0) kv_delete_group(fid, g.path, err);
    }
    if (err < 0 && failed.empty()) failed = g.path;
  }
  KV_CLOSE_FILE(fid, err);
  if (!failed.empty()) {
    DIAG_PRINT_ERROR(m, "The output file of an earlier run cannot be cut back to the start of this run: " + cut.file,
                     "  Dataset: " + failed, "  Remove the file, or name another output file, and run again.");
  }
  report(m, cut.file, cut.ledger);
}

// A text series file (a DEK ASCII dataset, the Tecplot history): where its
// records begin and the times they hold.
struct TextCut {
  std::string file;
  std::vector<double> times;
  std::vector<std::uintmax_t> at;
  std::size_t keep = 0;
  TimeLedger ledger;
};

void require_text_writable(Model& m, const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "r+");
  if (f == nullptr) cannot_continue(m, file, "It cannot be read or written.");
  std::fclose(f);
}

// The zones of the Tecplot history: each begins at its " title=" line and
// holds the time of its " zone t=" line.
bool read_tecplot_zones(const std::string& file, TextCut& cut) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::uintmax_t at = 0, title = 0;
  const std::string zone = " zone t=\"";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 7, " title=") == 0) title = at;
    else if (at == 0) return false;  // a history begins with its first zone's title
    if (line.compare(0, zone.size(), zone) == 0) {
      char* e = nullptr;
      const double t = std::strtod(line.c_str() + zone.size(), &e);
      if (e != line.c_str() + zone.size()) {
        cut.times.push_back(t);
        cut.at.push_back(title);
      }
    }
    at += line.size() + 1;
  }
  return !in.bad();
}

// The dataset files the super file of the run's DEK prefix lists that the
// run's writers name (<prefix>_<name>.dat): a line naming any other file
// leaves that file alone.
std::vector<std::string> own_dek_datasets(const Model& m) {
  const std::string prefix = dek_prefix(m);
  std::vector<std::string> files;
  for (auto& f : dek_super_datasets(prefix + "_sol.sup")) {
    const bool own = f.size() > prefix.size() + 5 && f.compare(0, prefix.size() + 1, prefix + "_") == 0 &&
                     f.compare(f.size() - 4, 4, ".dat") == 0 && f.find('/', prefix.size()) == std::string::npos;
    if (own) files.push_back(std::move(f));
  }
  return files;
}

// The DEK ASCII dataset files and the Tecplot history a continued run goes on
// writing, and where each is cut.
std::vector<TextCut> plan_text_cuts(Model& m) {
  const auto& out = m.out;
  const double start = m.com.timehrs;
  std::vector<TextCut> cuts;
  auto plan = [&](const std::string& file, double tol, auto read) {
    if (out_is_input_file(m, file) || !is_file(file)) return;
    require_text_writable(m, file);
    TextCut c;
    c.file = file;
    if (!read(file, c)) cannot_continue(m, file, "It is not a file of the kind this run writes there, or it cannot be read.");
    c.keep = keep_before(c.times, start, tol);
    sort_times(m, file, c.times, c.keep, c.ledger);
    cuts.push_back(std::move(c));
  };
  if (out.write_sup) {
    // Steps are stamped with four decimals of an hour: a step within half
    // the last digit of the start is the start's.
    const double tol = std::max(5.0e-5, out_same_time(start));
    for (const auto& f : own_dek_datasets(m))
      plan(f, tol, [](const std::string& file, TextCut& c) {
        DekSteps s;
        if (!dek_read_steps(file, s)) return false;
        c.times = std::move(s.times);
        c.at = std::move(s.at);
        return true;
      });
  }
  // Zone titles carry seven digits.
  if (out.write_tecplot)
    plan(out.tecfile_his, std::max(5.0e-7 * std::fabs(start), out_same_time(start)), read_tecplot_zones);
  return cuts;
}

// Cuts the text files back; a DEK dataset file left without a step is
// removed.
void cut_text_files(Model& m, const std::vector<TextCut>& cuts) {
  for (const auto& c : cuts) {
    if (c.keep < c.times.size()) {
      if (c.file == m.out.tecfile_his) {
        std::error_code ec;
        std::filesystem::resize_file(c.file, c.keep == 0 ? 0 : c.at[c.keep], ec);
        if (ec) cannot_continue(m, c.file, "It cannot be cut back: " + ec.message());
      } else if (c.keep == 0) {
        std::string problem;
        if (!remove_regular_file(c.file, problem)) DIAG_PRINT_ERROR(m, "Could not delete output file- " + c.file, "  " + problem);
      } else {
        dek_keep_first_steps(m, c.file, {c.times, c.at}, c.keep);
      }
    }
    report(m, c.file, c.ledger);
  }
}

}  // namespace

void out_check_files(Model& m) {
  if (m.hot.coldstart) return;
  if (m.out.write_kova) {
    KovaCut cut;
    for (const auto& f : continued_files(m))
      if (!out_is_input_file(m, f)) plan_kova_cut(m, f, cut);
  }
  plan_text_cuts(m);
}

void out_prepare_files(Model& m) {
  auto& out = m.out;
  auto& com = m.com;
  // A continued run: every file it goes on writing is read before any is cut
  // (out_check_files has made sure each can be).
  std::vector<std::string> datasets;  // the DEK ASCII dataset files that stay listed
  if (m.hot.coldstart) {
    remove_earlier_files(m);
  } else {
    std::vector<KovaCut> kova;
    if (out.write_kova) {
      for (const auto& f : continued_files(m)) {
        if (out_is_input_file(m, f)) continue;
        KovaCut c;
        if (plan_kova_cut(m, f, c)) kova.push_back(std::move(c));
      }
    }
    const std::vector<TextCut> text = plan_text_cuts(m);
    for (const auto& c : kova) cut_kova_file(m, c);
    cut_text_files(m, text);
    if (out.write_sup)
      for (const auto& f : own_dek_datasets(m))
        if (is_file(f)) datasets.push_back(f);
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
    // A continued run's super file lists the datasets it goes on with.
    for (const auto& f : datasets) dek_list_dataset(m, prefix + "_sol.sup", f);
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
