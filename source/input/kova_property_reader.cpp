// READ_DATASETH5: one float array property of a group of a KOVA file, such as
// the "Times" and "Flow" arrays of a river-flux series.
#include <cmath>
#include <string>

#include "core/model.h"
#include "input/in_kova_lib.h"
#include "input/kova_input.h"
#include "input/series_checks.h"
#include "kova/kova.h"
#include "utilities/diag_lib.h"
#include "utilities/text_tools.h"

namespace zeb {

void READ_DATASETH5(Model& m, const std::string& file, const std::string& group, const std::string& property, int& n,
                    Array<float>& values) {
  const std::string f(rtrim(file));
  KovaInput in(file, group);
  if (in.open_file() < 0) DIAG_PRINT_ERROR(m, "Unable to open file: '" + f + "'");
  if (in.open_group(group) < 0)
    DIAG_PRINT_ERROR(m, "Unable to open dataset: '" + std::string(rtrim(group)) + "from file: '" + f + "'");
  int st = 0;
  KV_GET_PROPERTY_NUMBER(in.group_id(), property, n, st);
  if (st < 0) DIAG_PRINT_ERROR(m, "Unable to obtain number of times from file: '" + f + "'");
  if (n < 1) {
    values.deallocate();
    return;
  }
  Array<float> work(n);
  KV_READ_PROPERTY_FLOAT(in.group_id(), property, n, work.data(), st);
  if (st < 0) DIAG_PRINT_ERROR(m, "Unable to get list of times from file: '" + f + "'");
  // A series holds finite numbers, and its times ("Times", "Vel_Times", ...)
  // increase: the interpolation in time divides by their differences.
  const std::string where = f + "  Group: " + std::string(rtrim(group)) + "  Property: " + property;
  for (int k = 1; k <= n; ++k)
    if (!std::isfinite(work(k)))
      DIAG_PRINT_ERROR(m, "Value is not a finite number in series file: ", where,
                       "  Entry " + std::to_string(k) + " of " + std::to_string(n) + ": " + in_number_text(work(k)));
  if (property == "Times" || (property.size() > 6 && property.substr(property.size() - 6) == "_Times"))
    series_check_increasing(m, n, work, where);
  values = std::move(work);
}

}  // namespace zeb
