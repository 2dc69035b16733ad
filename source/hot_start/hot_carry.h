// The state a run carries from step to step, written to and read from
// either hot-start form through one interface: the KOVA file (datasets and
// PROPERTIES groups) or the DEK ASCII state (dataset files listed in the
// super file, and a text file of the groups beside them).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/array.h"

namespace zeb {

struct Model;

// The property arrays of one group.
class HotGroupSink {
 public:
  virtual ~HotGroupSink() = default;
  virtual void ints(const std::string& name, const std::vector<int>& v) = 0;
  virtual void floats(const std::string& name, const std::vector<float>& v) = 0;
};
class HotGroupSource {
 public:
  virtual ~HotGroupSource() = default;
  // n values of the property (none are expected when n is 0); one that is
  // missing or holds another count stops the run, naming the file.
  virtual std::vector<int> ints(const std::string& name, int n) = 0;
  virtual std::vector<float> floats(const std::string& name, int n) = 0;
  // Stops the run: the property holds what this run cannot take (item, from
  // 1, the value at fault; 0 the whole property).
  [[noreturn]] virtual void refuse(const std::string& name, const std::string& what, int item = 0) = 0;
};

// Where the carried state goes.
class HotCarrySink {
 public:
  virtual ~HotCarrySink() = default;
  // A field of every cell (ncellsD values; the form keeps those of its cells).
  virtual void field(const std::string& name, const Array<float>& values, const std::string& units) = 0;
  virtual void vector(const std::string& name, const Array<float>& x, const Array<float>& y,
                      const std::string& units) = 0;
  virtual std::unique_ptr<HotGroupSink> group(const std::string& name) = 0;
};
// Where it comes from: false (or nullptr) when the state does not hold it.
// A field read fills the cells the form keeps; the others keep into's values.
class HotCarrySource {
 public:
  virtual ~HotCarrySource() = default;
  virtual bool field(const std::string& name, Array<float>& into) = 0;
  virtual bool vector(const std::string& name, Array<float>& x, Array<float>& y) = 0;
  virtual std::unique_ptr<HotGroupSource> group(const std::string& name) = 0;
  // How the warning of what is missing names a dataset or group.
  virtual std::string where(const std::string& name) const = 0;
  // The wet flags and the face fluxes were read with the form's own fields.
  virtual bool wet_read() const = 0;
  virtual bool flux_read() const = 0;
};

void hot_write_carried(Model& m, HotCarrySink& sink);
// file names the state in the one warning of what it lacks.
void hot_read_carried(Model& m, HotCarrySource& source, const std::string& file);

}  // namespace zeb
