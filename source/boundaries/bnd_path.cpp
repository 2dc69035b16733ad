#include "boundaries/bnd_path.h"

#include "core/list_reader.h"
#include "utilities/text_tools.h"

namespace zeb {

namespace {
bool read_int(std::string_view t, int& v) {
  long l = 0;
  if (!parse_fortran_int(trim(t), l)) return false;
  v = static_cast<int>(l);
  return true;
}
}  // namespace

void BNDPATH2ID(std::string_view bndpath, int& id) {
  std::string_view t = rtrim(bndpath);
  id = 1;
  if (t.empty()) return;
  if (t.size() <= 3 && read_int(t, id)) return;
  id = 1;
  for (std::size_t i = t.size(); i > 0; --i) {
    char c = t[i - 1];
    if (c == '/') return;
    if (c == '#') {
      if (!read_int(t.substr(i), id)) id = 1;
      return;
    }
    if (c == '(') {
      std::size_t close = t.find(')', i);
      if (close == std::string_view::npos || !read_int(t.substr(i, close - i), id)) id = 1;
      return;
    }
  }
}

}  // namespace zeb
