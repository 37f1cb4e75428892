#include "Aldercore/text/MoodNoteFeatureExtractor.h"

#include "Bindings.h"
#include "ColumnArrays.h"
#include <limits>

namespace py = pybind11;

namespace aldercore::python {
namespace {

// (sentiment, absolutistRatio, length) of every text of the list; NaN for a None.
py::tuple moodNoteColumns(py::handle texts) {
  const std::size_t rows = static_cast<std::size_t>(py::len(texts));
  const auto notes = textColumn(texts, "text", rows);
  py::array_t<double> sentiment(static_cast<py::ssize_t>(rows));
  py::array_t<double> absolutist(static_cast<py::ssize_t>(rows));
  py::array_t<double> length(static_cast<py::ssize_t>(rows));
  double* sentimentOut = sentiment.mutable_data();
  double* absolutistOut = absolutist.mutable_data();
  double* lengthOut = length.mutable_data();
  {
    py::gil_scoped_release released;
    constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t row = 0; row < rows; ++row) {
      if (!notes[row]) {
        sentimentOut[row] = absolutistOut[row] = lengthOut[row] = kAbsent;
        continue;
      }
      const auto features = MoodNoteFeatureExtractor::features(*notes[row]);
      sentimentOut[row] = features.sentiment;
      absolutistOut[row] = features.absolutistRatio;
      lengthOut[row] = features.length;
    }
  }
  return py::make_tuple(sentiment, absolutist, length);
}

}  // namespace

void bindMoodNoteColumns(py::module_& module) {
  module.def("mood_note_columns", &moodNoteColumns, py::arg("texts"));
}

}  // namespace aldercore::python
