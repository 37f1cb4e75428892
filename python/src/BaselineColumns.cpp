#include "Aldercore/foundations/Baselines.h"

#include "Bindings.h"
#include "DailyMetricsColumns.h"

namespace py = pybind11;

namespace aldercore::python {
namespace {

// (avgSleep, avgPosts, avgSentiment) of every day given.
py::tuple baselineColumns(py::handle sleepHours, py::handle posts, py::handle sentiment,
                          py::handle steps) {
  const auto columns =
      DailyMetricsColumns::read(sleepHours, posts, sentiment, steps, py::none(), py::none());
  Baseline baseline;
  {
    py::gil_scoped_release released;
    baseline = Baselines::calculate(columns.days());
  }
  return py::make_tuple(baseline.avgSleep, baseline.avgPosts, baseline.avgSentiment);
}

}  // namespace

void bindBaselineColumns(py::module_& module) {
  module.def("baseline_columns", &baselineColumns, py::arg("sleep_hours"), py::arg("posts"),
             py::arg("sentiment"), py::arg("steps"));
}

}  // namespace aldercore::python
