#pragma once

#include <optional>

namespace aldercore {

// What is known about a day's heart-rate variability: a measured average, no HRV
// source in use at all (`notProvided`), or a source in use without a value for
// the day (`missing`).
class HrvInput {
public:
  enum class Kind { measured, notProvided, missing };

  static HrvInput measured(double value) { return HrvInput(Kind::measured, value); }
  static HrvInput notProvided() { return HrvInput(Kind::notProvided, 0.0); }
  static HrvInput missing() { return HrvInput(Kind::missing, 0.0); }

  Kind kind() const { return m_kind; }
  // The measured value; absent for the other two kinds.
  std::optional<double> measuredValue() const {
    if (m_kind != Kind::measured) return std::nullopt;
    return m_value;
  }

  // Equal when both are measured with equal values, or both are of the same other kind.
  bool operator==(const HrvInput&) const = default;

private:
  HrvInput(Kind kind, double value) : m_kind(kind), m_value(value) {}

  Kind m_kind;
  double m_value;  // 0 unless measured, so equality ignores it for the other kinds
};

}  // namespace aldercore
