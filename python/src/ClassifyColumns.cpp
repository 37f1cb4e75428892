#include "Aldercore/classification/StateClassifier.h"
#include "Aldercore/foundations/Baselines.h"

#include "Bindings.h"
#include "ColumnArrays.h"
#include "DailyMetricsColumns.h"
#include <algorithm>
#include <array>
#include <optional>
#include <pybind11/stl.h>

namespace py = pybind11;

namespace aldercore::python {
namespace {

// Series are classified a slice at a time, each slice with one day of its
// neighbours on either side: smoothing a day looks only at its two neighbours'
// unsmoothed results, so the slices give exactly the whole series' result while
// only one slice of results is held at once.
constexpr std::size_t kSliceDays = 1 << 16;

// (state codes, confidences, reason codes, reason lists) of every day.
py::tuple classifyColumns(py::handle sleepHours, py::handle posts, py::handle sentiment,
                          py::handle steps, py::handle sentimentStdev, py::handle avgHrv,
                          std::optional<std::array<double, 3>> baseline, bool smooth) {
  const auto columns =
      DailyMetricsColumns::read(sleepHours, posts, sentiment, steps, sentimentStdev, avgHrv);
  const std::size_t rows = columns.rows();
  py::array_t<std::int8_t> states(static_cast<py::ssize_t>(rows));
  py::array_t<double> confidences(static_cast<py::ssize_t>(rows));
  py::array_t<std::int32_t> reasonCodes(static_cast<py::ssize_t>(rows));
  std::int8_t* stateOut = states.mutable_data();
  double* confidenceOut = confidences.mutable_data();
  std::int32_t* reasonOut = reasonCodes.mutable_data();
  ReasonTable reasons;
  {
    py::gil_scoped_release released;
    const std::vector<DailyMetrics> days = columns.days();
    const Baseline usual = baseline ? Baseline{(*baseline)[0], (*baseline)[1], (*baseline)[2]}
                                    : Baselines::calculate(days);
    const auto store = [&](std::size_t row, const StateClassification& result) {
      stateOut[row] = static_cast<std::int8_t>(result.predictedState);
      confidenceOut[row] = result.confidence;
      reasonOut[row] = reasons.code(result.reasons);
    };
    if (!smooth) {
      for (std::size_t row = 0; row < rows; ++row) {
        store(row, StateClassifier::classify(days[row], usual));
      }
    } else {
      const std::span<const DailyMetrics> all(days);
      for (std::size_t begin = 0; begin < rows; begin += kSliceDays) {
        const std::size_t end = std::min(rows, begin + kSliceDays);
        const std::size_t first = begin == 0 ? 0 : begin - 1;
        const std::size_t last = std::min(rows, end + 1);
        const auto results =
            StateClassifier::classifySeries(all.subspan(first, last - first), usual);
        for (std::size_t row = begin; row < end; ++row) store(row, results[row - first]);
      }
    }
  }
  return py::make_tuple(states, confidences, reasonCodes, reasons.toPython());
}

}  // namespace

void bindClassifyColumns(py::module_& module) {
  module.def("classify_columns", &classifyColumns, py::arg("sleep_hours"), py::arg("posts"),
             py::arg("sentiment"), py::arg("steps"), py::arg("sentiment_stdev"), py::arg("avg_hrv"),
             py::arg("baseline"), py::arg("smooth"));
}

}  // namespace aldercore::python
