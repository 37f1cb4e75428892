#include "Aldercore/contracts/AggregateIdentity.h"
#include "Aldercore/contracts/AggregateRecordV2.h"

#include "Bindings.h"
#include "ColumnArrays.h"
#include <cmath>

namespace py = pybind11;

namespace aldercore::python {
namespace {

std::string rowError(std::string_view column, std::size_t row, std::string_view reason) {
  return "column '" + std::string(column) + "', row " + std::to_string(row) + ": " +
         std::string(reason);
}

// The upstream record id of every row, as a list of str. A row whose `deleted` is
// true is a deletion (value, unit, sample count and quality are not read); any other
// row is a value record and needs a value and a unit. NaN or None is absent.
py::list aggregateIdColumns(py::handle dates, py::handle dataTypes, py::handle values,
                            py::handle units, py::handle sampleCounts, py::handle qualities,
                            py::handle replaces, py::handle deleted) {
  const auto rows = static_cast<std::size_t>(py::len(dates));
  const auto dateTexts = textColumn(dates, "date", rows);
  const auto typeTexts = textColumn(dataTypes, "dataType", rows);
  const auto valueColumn = doubleColumn(values, "value", rows);
  const auto unitTexts = textColumn(units, "unit", rows);
  const auto countColumn = doubleColumn(sampleCounts, "sampleCount", rows);
  const auto qualityColumn = doubleColumn(qualities, "quality", rows);
  const auto replacedIds = textColumn(replaces, "replacesUpstreamRecordId", rows);
  const auto deletions =
      py::array_t<bool, py::array::c_style | py::array::forcecast>::ensure(deleted);
  if (!deletions || static_cast<std::size_t>(deletions.size()) != rows) {
    throw py::value_error("column 'deleted': expected " + std::to_string(rows) + " booleans");
  }
  const bool* isDeletion = deletions.data();
  for (std::size_t row = 0; row < rows; ++row) {
    if (!dateTexts[row]) throw py::value_error(rowError("date", row, "missing"));
    if (!typeTexts[row]) throw py::value_error(rowError("dataType", row, "missing"));
    if (!fromRawValue<AggregateRecordV2::DataType>(*typeTexts[row])) {
      throw py::value_error(rowError(
          "dataType", row,
          "'" + std::string(*typeTexts[row]) + "' is not an AggregateRecordV2.DataType raw value"));
    }
    if (isDeletion[row]) continue;
    if (std::isnan(valueColumn[row])) throw py::value_error(rowError("value", row, "missing"));
    if (!unitTexts[row]) throw py::value_error(rowError("unit", row, "missing"));
    const double count = countColumn[row];
    if (!std::isnan(count) && (count != std::trunc(count) || std::abs(count) > 9.0e15)) {
      throw py::value_error(rowError("sampleCount", row, "not a whole number"));
    }
  }

  std::vector<std::string> ids(rows);
  {
    py::gil_scoped_release released;
    for (std::size_t row = 0; row < rows; ++row) {
      if (isDeletion[row]) {
        ids[row] = AggregateIdentity::dailyDeletionIdentity(*dateTexts[row], *typeTexts[row],
                                                            replacedIds[row]);
        continue;
      }
      const double count = countColumn[row];
      const double quality = qualityColumn[row];
      ids[row] = AggregateIdentity::dailyIdentity(
          *dateTexts[row], *typeTexts[row], valueColumn[row], *unitTexts[row],
          std::isnan(count) ? std::nullopt : std::optional<std::int64_t>(std::int64_t(count)),
          std::isnan(quality) ? std::nullopt : std::optional<double>(quality), replacedIds[row]);
    }
  }
  py::list result(rows);
  for (std::size_t row = 0; row < rows; ++row) result[row] = py::str(ids[row]);
  return result;
}

}  // namespace

void bindAggregateIdColumns(py::module_& module) {
  module.def("aggregate_id_columns", &aggregateIdColumns, py::arg("date"), py::arg("data_type"),
             py::arg("value"), py::arg("unit"), py::arg("sample_count"), py::arg("quality"),
             py::arg("replaces_upstream_record_id"), py::arg("deleted"));
}

}  // namespace aldercore::python
