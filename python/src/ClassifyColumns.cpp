#include "Aldercore/classification/StateClassifier.h"
#include "Aldercore/foundations/Baselines.h"

#include "Bindings.h"
#include "ColumnArrays.h"
#include "DailyMetricsColumns.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <pybind11/stl.h>
#include <string>
#include <utility>

namespace py = pybind11;

namespace aldercore::python {
namespace {

// Series are classified a slice at a time, each slice with one day of its
// neighbours on either side: smoothing a day looks only at its two neighbours'
// unsmoothed results, so the slices give exactly the whole series' result while
// only one slice of results is held at once.
constexpr std::size_t kSliceDays = 1 << 16;

// The self-reports of the rows that have one (the state not None), by ascending
// row: the five columns of SelfReportData (confidence a whole percent, NaN only
// where there is no report). Needs the GIL.
using RowReports = std::vector<std::pair<std::size_t, SelfReportData>>;

RowReports selfReports(py::handle columns, std::size_t rows) {
  RowReports reports;
  if (columns.is_none()) return reports;
  const auto parts = py::reinterpret_borrow<py::tuple>(columns);
  const auto states = textColumn(parts[0], "selfReported.state", rows);
  const auto confidence = doubleColumn(parts[1], "selfReported.confidence", rows);
  const auto notes = textColumn(parts[2], "selfReported.notes", rows);
  const auto sources = textColumn(parts[3], "selfReported.source", rows);
  const auto keywords = textColumn(parts[4], "selfReported.keyword", rows);
  const auto fail = [](std::string_view column, std::size_t row, const std::string& reason) {
    throw py::value_error("column 'selfReported." + std::string(column) + "', row " +
                          std::to_string(row) + ": " + reason);
  };
  for (std::size_t row = 0; row < rows; ++row) {
    if (!states[row]) continue;
    SelfReportData report;
    const auto state = fromRawValue<BipolarState>(*states[row]);
    if (!state) fail("state", row, "'" + std::string(*states[row]) + "' is not a state");
    report.state = *state;
    const double percent = confidence[row];
    if (!(std::trunc(percent) == percent && std::abs(percent) < 9.0e15)) {
      fail("confidence", row, "a report needs a whole percent");
    }
    report.confidence = static_cast<std::int64_t>(percent);
    if (notes[row]) report.notes = std::string(*notes[row]);
    const auto source = sources[row] ? fromRawValue<SelfReportSource>(*sources[row]) : std::nullopt;
    if (!source) fail("source", row, "a report needs the source \"manual\" or \"keyword\"");
    report.source = *source;
    if (keywords[row]) report.keyword = std::string(*keywords[row]);
    reports.emplace_back(row, std::move(report));
  }
  return reports;
}

// (state codes, confidences, reason codes, reason lists, source codes, self-report
// confidences, self-report notes as (row, text) pairs, agreement flags) of every day;
// NaN and -1 where a field is absent.
py::tuple classifyColumns(py::handle sleepHours, py::handle posts, py::handle sentiment,
                          py::handle steps, py::handle sentimentStdev, py::handle avgHrv,
                          std::optional<std::array<double, 3>> baseline, bool smooth,
                          py::handle selfReported) {
  const auto columns =
      DailyMetricsColumns::read(sleepHours, posts, sentiment, steps, sentimentStdev, avgHrv);
  const std::size_t rows = columns.rows();
  const auto reports = selfReports(selfReported, rows);
  py::array_t<std::int8_t> sources(static_cast<py::ssize_t>(rows));
  py::array_t<double> reportConfidences(static_cast<py::ssize_t>(rows));
  py::array_t<std::int8_t> validated(static_cast<py::ssize_t>(rows));
  std::int8_t* sourceOut = sources.mutable_data();
  double* reportConfidenceOut = reportConfidences.mutable_data();
  std::int8_t* validatedOut = validated.mutable_data();
  std::vector<std::pair<std::size_t, std::string>> notes;
  ClassificationColumns classified(rows);
  {
    py::gil_scoped_release released;
    std::vector<DailyMetrics> days = columns.days();
    // The series looks a day's report up under its date; the rows' own dates are
    // not needed here, so a day with a report is keyed by its row.
    std::map<std::string, SelfReportData> reportsByKey;
    for (const auto& [row, report] : reports) {
      days[row].date = std::to_string(row);
      reportsByKey.emplace(days[row].date, report);
    }
    const Baseline usual = baseline ? Baseline{(*baseline)[0], (*baseline)[1], (*baseline)[2]}
                                    : Baselines::calculate(days);
    const auto store = [&](std::size_t row, const StateClassification& result) {
      classified.set(row, result);
      sourceOut[row] = static_cast<std::int8_t>(result.source);
      reportConfidenceOut[row] = result.selfReportConfidence
                                     ? static_cast<double>(*result.selfReportConfidence)
                                     : std::numeric_limits<double>::quiet_NaN();
      validatedOut[row] = result.isValidated ? std::int8_t(*result.isValidated) : -1;
      if (result.selfReportNotes) notes.emplace_back(row, *result.selfReportNotes);
    };
    if (!smooth) {
      auto report = reports.begin();
      for (std::size_t row = 0; row < rows; ++row) {
        std::optional<SelfReportData> dayReport;
        if (report != reports.end() && report->first == row) dayReport = (report++)->second;
        store(row, StateClassifier::classify(days[row], usual, dayReport));
      }
    } else {
      const std::span<const DailyMetrics> all(days);
      for (std::size_t begin = 0; begin < rows; begin += kSliceDays) {
        const std::size_t end = std::min(rows, begin + kSliceDays);
        const std::size_t first = begin == 0 ? 0 : begin - 1;
        const std::size_t last = std::min(rows, end + 1);
        const auto results =
            StateClassifier::classifySeries(all.subspan(first, last - first), usual, reportsByKey);
        for (std::size_t row = begin; row < end; ++row) store(row, results[row - first]);
      }
    }
  }
  // Only self-reported days have notes: (row, text) pairs, not a list of every row.
  py::list noteTexts;
  for (const auto& [row, text] : notes) noteTexts.append(py::make_tuple(row, py::str(text)));
  return py::make_tuple(classified.toPython(), sources, reportConfidences, noteTexts, validated);
}

}  // namespace

void bindClassifyColumns(py::module_& module) {
  module.def("classify_columns", &classifyColumns, py::arg("sleep_hours"), py::arg("posts"),
             py::arg("sentiment"), py::arg("steps"), py::arg("sentiment_stdev"), py::arg("avg_hrv"),
             py::arg("baseline"), py::arg("smooth"), py::arg("self_reported"));
}

}  // namespace aldercore::python
