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

std::string in_kova_property_type(hid_t gid, const std::string& property) {
  int type = 0, st = 0;
  KV_GET_PROPERTY_TYPE(gid, property, type, st);
  if (st < 0) return "";
  switch (type) {
    case KV_PROP_INT:
    case KV_PROP_UINT:
      return "integers";
    case KV_PROP_STRING:
      return "text";
    case KV_PROP_FLOAT:
    case KV_PROP_DOUBLE:
      return "real numbers";
    default:
      return "values of another type";
  }
}

namespace {

// What a property holds when it cannot be read as an array of reals.
std::string property_kind(hid_t gid, const std::string& property) {
  const std::string type = in_kova_property_type(gid, property);
  if (type.empty()) return "it cannot be read";
  if (type == "real numbers") return "its values are not one list";
  return "it holds " + type;
}

}  // namespace

void READ_DATASETH5(Model& m, const std::string& file, const std::string& group, const std::string& property, int& n,
                    Array<float>& values) {
  const std::string f(rtrim(file));
  const std::string g(rtrim(group));
  KovaInput in(file, group);
  if (in.open_file() < 0) DIAG_PRINT_ERROR(m, "Unable to open file: '" + f + "'");
  if (in.open_group(group) < 0) DIAG_PRINT_ERROR(m, "Unable to open dataset: '" + g + "' from file: '" + f + "'");
  // The messages speak of times when the series' times are read.
  const std::string what = property == "Times" ? "times" : "values";
  int st = 0;
  KV_GET_PROPERTY_NUMBER(in.group_id(), property, n, st);
  if (st < 0) {
    DIAG_PRINT_ERROR(m, "Unable to obtain number of " + what + " from file: '" + f + "'",
                     "  Property '" + property + "' of group '" + g + "': it is missing or holds no list.");
  }
  if (n < 1) {
    values.deallocate();
    return;
  }
  Array<float> work(n);
  KV_READ_PROPERTY_FLOAT(in.group_id(), property, n, work.data(), st);
  if (st < 0) {
    DIAG_PRINT_ERROR(m, "Unable to get list of " + what + " from file: '" + f + "'",
                     "  Property '" + property + "' of group '" + g + "': " + property_kind(in.group_id(), property) +
                         ";",
                     "  it must be a one-dimensional array of real numbers.");
  }
  // A series holds finite numbers, and its times ("Times", "Vel_Times", ...)
  // increase: the interpolation in time divides by their differences.
  const std::string where = f + "  Group: " + g + "  Property: " + property;
  for (int k = 1; k <= n; ++k)
    if (!std::isfinite(work(k)))
      DIAG_PRINT_ERROR(m, "Value is not a finite number in series file: ", where,
                       "  Entry " + std::to_string(k) + " of " + std::to_string(n) + ": " + in_number_text(work(k)));
  if (property == "Times" || (property.size() > 6 && property.substr(property.size() - 6) == "_Times"))
    series_check_increasing(m, n, work, where);
  values = std::move(work);
}

}  // namespace zeb
