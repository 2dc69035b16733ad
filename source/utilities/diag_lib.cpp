#include "utilities/diag_lib.h"

#include <omp.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/fortran_format.h"
#include "core/model.h"
#include "core/run_stopped.h"
#include "input/card_parsers.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {

// One blank, then the text without its trailing blanks.
std::string layout(std::string_view text) { return " " + std::string(rtrim(text)); }

// Writes the lines to the console and then to the log.  When the log cannot be
// written the console still has the message; the failure is said once.
void emit(Model& m, const std::vector<std::string>& out) {
  std::lock_guard lock(m.log.mutex());
  for (const auto& l : out) std::fwrite((l + "\n").data(), 1, l.size() + 1, stdout);
  std::fflush(stdout);
  if (m.run.dgfile.empty()) return;
  if (!m.log.append(m.run.dgfile, out) && !m.log.append_failure_reported) {
    m.log.append_failure_reported = true;
    console_line(" Could not write to the diagnostic log: " + m.run.dgfile);
  }
}

std::vector<std::string> compose(const DiagLines& lines, std::size_t n, std::string_view lead,
                                 bool empty_first) {
  std::vector<std::string> out;
  if (empty_first) out.emplace_back();
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0) out.push_back(" " + std::string(lead) + std::string(rtrim(lines[0])));
    else out.push_back(layout(lines[i]));
  }
  return out;
}

[[noreturn]] void stop_with(Model& m, const std::vector<std::string>& out) {
  {
    std::lock_guard lock(m.log.mutex());
    emit(m, out);
    m.log.release();  // the log is closed, whether the caller held it or not
  }
  console_pause("   Press any key to continue.");
  std::string what = out.size() > 1 ? out[1] : std::string("ERROR");
  throw RunStopped(what, 1);
}

}  // namespace

void diag_message(Model& m, const DiagLines& lines, std::size_t n) { emit(m, compose(lines, n, "", false)); }

void diag_warning(Model& m, const DiagLines& lines, std::size_t n) {
  emit(m, compose(lines, n, "WARNING: ", true));
}

void diag_error(Model& m, const DiagLines& lines, std::size_t n) {
  // A run stopped during the card pass first reports the cards it did not
  // know so far: a misspelt card is often why it stops.
  if (!m.run.unknownreported && !m.run.unknowncards.empty()) report_unknown_cards(m, !m.run.unknownwait);
  stop_with(m, compose(lines, n, "ERROR: ", true));
}

void diag_error_or_defer(Model& m, const DiagLines& lines, std::size_t n) {
  auto out = compose(lines, n, "ERROR: ", true);
  if (omp_in_parallel()) {
    std::lock_guard lock(m.log.mutex());
    if (!m.log.pending_error) m.log.pending_error = out;  // the first error is reported
    return;
  }
  stop_with(m, out);
}

void ReportBlock::item(std::string_view label, std::string_view value) {
  constexpr std::size_t kValueColumn = 40;
  const std::string text = " " + std::string(label);
  lines_.push_back(value.empty() ? text : at_column(text, kValueColumn, value));
}

void ReportBlock::write() {
  if (lines_.empty()) return;
  emit(m_, lines_);
  lines_.clear();
}

void DIAG_RAISE_PENDING(Model& m) {
  std::optional<std::vector<std::string>> pending;
  {
    std::lock_guard lock(m.log.mutex());
    pending.swap(m.log.pending_error);
  }
  if (pending) stop_with(m, *pending);
}

}  // namespace zeb
