/*
 * Checks that a double is written with exactly one decimal and a point, whatever the process
 * locale. Both tests run the same table, first under the locale in force at the start and then
 * under one that uses a comma, so the expected texts must not differ between them.
 */
#include "Aldercore/classification/DecimalText.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace aldercore {
namespace {

struct Row {
  std::string name;
  double value;
  std::string expected;
};

// Built on first use and shared. The halves depend on the stored binary value: 0.25 and 0.75 are
// exact and go to the even digit, while 2.45 and 0.35 are not exact.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"a plain value", 2.4, "2.4"},
      {"a negative value keeps its sign", -1.5, "-1.5"},
      {"a whole number gets one decimal", 8.0, "8.0"},
      {"2.449 rounds down", 2.449, "2.4"},
      {"2.45 is stored just above the half and rounds up", 2.45, "2.5"},
      {"0.35 is stored just below the half and rounds down", 0.35, "0.3"},
      {"an exact half rounds to even", 0.25, "0.2"},
      {"another exact half rounds to even", 0.75, "0.8"},
      {"a small negative value keeps a negative zero", -0.04, "-0.0"},
      {"a large value is written in full", 1234567.89, "1234567.9"},
      {"infinity", std::numeric_limits<double>::infinity(), "inf"},
  };
  return table;
}

TEST(DecimalTextTest, WritesOneDecimalAsTheCLocaleWould) {
  for (const auto& row : rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecimalText::oneDecimal(row.value), row.expected);
  }
}

// Restores the process locale when the test ends, whatever happens in it.
class ScopedLocale {
public:
  // Copies the name at once, since the buffer behind the pointer may change with the next
  // setlocale call.
  ScopedLocale() : m_saved(std::setlocale(LC_ALL, nullptr)) {}
  ~ScopedLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
  // A copy would restore the locale a second time, at a moment nobody expects.
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
  std::string m_saved;
};

TEST(DecimalTextTest, KeepsTheDecimalPointUnderACommaLocale) {
  // Declared before any locale change, so the skip and a failed assertion restore it as well.
  ScopedLocale restore;
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    // Stops at the first installed locale; failed attempts leave the current one in place.
    if ((found = std::setlocale(LC_ALL, name)) != nullptr) break;
  }
  if (found == nullptr) GTEST_SKIP() << "no German or French locale is installed on this machine";

  // The locale is really in force: printf-style formatting now writes a comma.
  std::array<char, 16> printed{};
  std::snprintf(printed.data(), printed.size(), "%.1f", 2.4);
  // An assertion that ends the test, because without a comma locale in force the rows below would
  // prove nothing.
  ASSERT_STREQ(printed.data(), "2,4");

  for (const auto& row : rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecimalText::oneDecimal(row.value), row.expected);
  }
}

}  // namespace
}  // namespace aldercore
