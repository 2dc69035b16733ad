// Checks shared by the series readers (".xys", ".tsd", KOVA series arrays).  Later interpolation
// in time divides by the differences of successive times, so a series must
// hold at least one entry and its times must increase strictly.
#pragma once

#include <string>
#include <string_view>

#include "core/array.h"

namespace zeb {

struct Model;
struct CardStream;

// A number for a message in its shortest form: "12.5", "1e+30", "nan", "-inf".
std::string in_number_text(double v);

// Stops the run when n < 1: the first line is the reader's own header message.
void series_check_count(Model& m, int n, const std::string& header_message, const std::string& file);
// Stops the run at the first entry k whose time t(k) is not above t(k-1).
// line_of(k), when given, is the file line of entry k.
void series_check_increasing(Model& m, int n, const Array<float>& t, const std::string& file,
                             const int* line_of = nullptr);
// A series file holds its declared entries and nothing more.  The first stops
// the run when `rest` (what the line last read holds after the entry's values)
// is not blank; the second when a line that is not blank follows in the
// stream.  The message names the file, the line, `what` and the text found.
void series_check_rest_blank(Model& m, const CardStream& cs, std::string_view rest, const std::string& message,
                             const std::string& file, const std::string& what);
void series_check_no_more_lines(Model& m, CardStream& cs, const std::string& message, const std::string& file,
                                const std::string& what);

}  // namespace zeb
