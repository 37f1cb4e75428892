#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"
#include "Aldercore/foundations/JSONCoders.h"

#include "Bindings.h"
#include "ColumnArrays.h"
#include <cmath>
#include <pybind11/stl.h>
#include <utility>

namespace py = pybind11;

namespace aldercore::python {
namespace {

// One signal column of a source: its signal id and its values, one per day.
using SignalColumn = std::pair<std::string, py::object>;

// The evidence results of one person's days as the JSON text of the records (a
// list of results, or of pair associations when `pairs`). `dates` names each row's
// day, `labels` its state (a raw value, or None for an unlabelled day); every source
// lists its signal columns, whose NaN values are days without a value.
std::string evidenceColumns(
    py::handle dates, py::handle labels,
    const std::vector<std::pair<std::string, std::vector<SignalColumn>>>& sources,
    int minimumDaysPerGroup, double clearAssociationThreshold, bool pairs) {
  const auto rows = static_cast<std::size_t>(py::len(dates));
  const auto dateTexts = textColumn(dates, "date", rows);
  const auto labelTexts = textColumn(labels, "label", rows);
  std::vector<SignalEvidenceLabel> dayLabels;
  for (std::size_t row = 0; row < rows; ++row) {
    if (!dateTexts[row]) {
      throw py::value_error("column 'date', row " + std::to_string(row) + ": missing");
    }
    if (!labelTexts[row]) continue;
    const auto state = fromRawValue<BipolarState>(*labelTexts[row]);
    if (!state) {
      throw py::value_error("column 'label', row " + std::to_string(row) + ": '" +
                            std::string(*labelTexts[row]) + "' is not a BipolarState raw value");
    }
    dayLabels.push_back({std::string(*dateTexts[row]), *state});
  }
  std::vector<std::string> sourceIDs;
  std::vector<SignalEvidenceObservation> observations;
  for (const auto& [sourceID, signals] : sources) {
    sourceIDs.push_back(sourceID);
    for (const auto& [signalID, values] : signals) {
      const auto column = doubleColumn(values, signalID, rows);
      for (std::size_t row = 0; row < rows; ++row) {
        if (std::isnan(column[row])) continue;
        observations.push_back({std::string(*dateTexts[row]), sourceID, signalID, column[row]});
      }
    }
  }
  py::gil_scoped_release released;
  if (pairs) {
    return JSONCoders::encoder().encode(
        SignalEvidenceAnalyzer::pairwiseAssociations(observations, minimumDaysPerGroup));
  }
  return JSONCoders::encoder().encode(SignalEvidenceAnalyzer::evaluate(
      sourceIDs, observations, dayLabels, minimumDaysPerGroup, clearAssociationThreshold));
}

}  // namespace

void bindEvidenceColumns(py::module_& module) {
  module.def("evidence_columns", &evidenceColumns, py::arg("dates"), py::arg("labels"),
             py::arg("sources"), py::arg("minimum_days"), py::arg("clear_association_threshold"),
             py::arg("pairs"));
}

}  // namespace aldercore::python
