// Messages and the diagnostic log.
//
// DIAG_PRINT_MESSAGE, DIAG_PRINT_WARNING and DIAG_PRINT_ERROR are the one way
// to report.  Each writes up to eight lines, first to the console and then,
// identically, to the diagnostic log (run.dgfile).  Every line is written as
// one blank followed by its text without trailing blanks.  A warning begins
// with an empty line and "WARNING: " before line 1; an error begins with an
// empty line and "ERROR: ", closes the log, shows "  Press any key to
// continue." (waiting for a line only when stdin is an interactive terminal)
// and throws zeb::RunStopped.  An error before the unknown-card report of the
// card pass gives that report first, with the cards met so far.
//
// Called from inside an OpenMP parallel region, DIAG_PRINT_ERROR records the
// first error and returns; the control thread reports it after the loop with
// DIAG_RAISE_PENDING(m).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct Model;
struct CardStream;

// Up to eight lines; an absent line is simply not passed.
using DiagLines = std::array<std::string_view, 8>;

void diag_message(Model& m, const DiagLines& lines, std::size_t n);
void diag_warning(Model& m, const DiagLines& lines, std::size_t n);
[[noreturn]] void diag_error(Model& m, const DiagLines& lines, std::size_t n);
void diag_error_or_defer(Model& m, const DiagLines& lines, std::size_t n);

template <class... L>
void DIAG_PRINT_MESSAGE(Model& m, const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 8, "one to eight lines");
  diag_message(m, DiagLines{std::string_view(lines)...}, sizeof...(L));
}
template <class... L>
void DIAG_PRINT_WARNING(Model& m, const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 8, "one to eight lines");
  diag_warning(m, DiagLines{std::string_view(lines)...}, sizeof...(L));
}
// Does not return on the control thread.  Inside a parallel region it records
// the error and returns; see DIAG_RAISE_PENDING.
template <class... L>
[[noreturn]] void DIAG_PRINT_ERROR(Model& m, const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 8, "one to eight lines");
  diag_error(m, DiagLines{std::string_view(lines)...}, sizeof...(L));
}
// The form for code inside an OpenMP parallel loop: returns when in parallel.
template <class... L>
void DIAG_PRINT_ERROR_PARALLEL(Model& m, const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 8, "one to eight lines");
  diag_error_or_defer(m, DiagLines{std::string_view(lines)...}, sizeof...(L));
}
// An input file that could not be read: the lines, then why (problem, as
// the text-file layer gives it) unless the file simply does not exist, which
// the lines already say.
template <class... L>
[[noreturn]] void diag_file_error(Model& m, const std::string& problem, const L&... lines) {
  static_assert(sizeof...(L) >= 1 && sizeof...(L) <= 7, "one to seven lines");
  const std::string why = "  The file " + problem;
  DiagLines all{std::string_view(lines)..., std::string_view(why)};
  diag_error(m, all, sizeof...(L) + (problem.empty() || problem == "does not exist" ? 0 : 1));
}
// After a parallel loop: reports (and stops on) an error recorded inside it.
void DIAG_RAISE_PENDING(Model& m);

// A block of report lines (a banner, a settings summary): collected, then
// written first to the screen and then, identically, to the diagnostic log,
// which is opened for appending and closed again.  Lines are written exactly
// as given.  The block is written when it goes out of scope (or at write()).
class ReportBlock {
 public:
  explicit ReportBlock(Model& m) : m_(m) {}
  ~ReportBlock() { write(); }
  ReportBlock(const ReportBlock&) = delete;
  ReportBlock& operator=(const ReportBlock&) = delete;
  void line(std::string_view text) { lines_.emplace_back(text); }
  // A labelled line of a settings summary: one blank and the label, and the
  // value (when given) from column 40.
  void item(std::string_view label, std::string_view value = {});
  void write();

 private:
  Model& m_;
  std::vector<std::string> lines_;
};

// Settings of the diagnostic module.
void DIAG_DEFAULT(Model& m);
bool DIAG_CARDS(Model& m, CardStream& cs, std::string_view cardname);
void DIAG_PRINT(Model& m);

}  // namespace zeb
