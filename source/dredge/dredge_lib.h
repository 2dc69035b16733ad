// Routines of the dredging subsystem besides its defaults, card reader,
// set-up and summary (main/subsystems.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;

// ---- Card blocks --------------------------------------------------------------
// Each block reader reads at most 20 lines after its begin line (comments,
// unknown lines and an inner block count, blank lines do not) and returns at
// its end line, at the limit or at the end of the file.  Keywords are
// case-sensitive; only lines beginning with '!' or '#' are comments.

// Adds an operation record at the end, with its defaults.
void DREDGE_OPERATION_INCREMENT(Model& m);
// The lines of an operation block into the last record.
void DREDGE_OP_BLOCK(Model& m, CardStream& cs);
// The source block (after DREDGE_BEGIN) into the last record.
void DREDGE_SOURCE_BLOCK(Model& m, CardStream& cs);
// One placement block (after PLACEMENT_BEGIN) into a new area of the last record.
void PLACEMENT_BLOCK(Model& m, CardStream& cs);
// Grows the areas of the last record to ipa_read, the new one with its defaults.
void PLACEMENT_AREA_INCREMENT(Model& m);
// TRIGGER_TIME_PERIODS n s1 e1 ... sn en [unit]: the periods in hours.
void TRIGGER_TIME_PERIODS(Model& m, CardStream& cs);
// "  File: <card file>, line <n>" for the line just read.
std::string dredge_card_where(const CardStream& cs);

// ---- Sorting --------------------------------------------------------------------
// Shell sort (gaps 1, 4, 13, 40, ...) of keys(1..n) ascending, items moved
// alike.  Equal keys come out in the order this sequence of moves gives.
void SORT2(Array<float>& keys, Array<int>& items, int n);
void SORT2DP(Array<double>& keys, Array<int>& items, int n);

// ---- Trace file ------------------------------------------------------------------
// "dredge_module_diagnostics.txt" beside the card file.  The first operation
// of a run removes the file of an earlier run; every trace write appends.
std::string dredge_trace_file(const Model& m);
void dredge_trace(Model& m, const std::vector<std::string>& lines);

// ---- Report files -----------------------------------------------------------------
// "DredgeDetailsOpNum_<k>.csv" beside the card file.
std::string dredge_report_file(const Model& m, int k);
// A continued run's reports keep the rows up to its start (out_series_resume).
void dredge_reports_resume(Model& m);
// The header line of an operation's report (per-area columns with two or more areas).
std::string dredge_report_header(int npa);

// ---- Set-up helpers -----------------------------------------------------------------
// The limit depth of a placement cell of depth d [m, down] with depth limit
// L and thickness limit T (-999: not given).
float dredge_limit_depth(float d, float L, float T);
// Plan area of an active cell [m^2]: dx dy on Cartesian and telescoping
// grids, the cell area on meshes.
float dredge_cell_area(const Model& m, int c);

// The summary lines DREDGE_PRINT writes.
std::vector<std::string> dredge_summary_lines(const Model& m);

}  // namespace zeb
