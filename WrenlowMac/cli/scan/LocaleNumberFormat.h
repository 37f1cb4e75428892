#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace wrenlow {

// Writes numbers as a locale does, with its digit grouping and decimal mark ("12,345" in
// English, "12.345" in German, none in the POSIX "C" locale), as the companion window
// shows them. Copies share one formatter; safe to use from one thread at a time.
class LocaleNumberFormat {
public:
  // `posixLocale` as the environment names it: "de_DE.UTF-8", "fr_FR@euro", "C" or
  // "POSIX"; an empty or unknown name reads as "C".
  explicit LocaleNumberFormat(std::string_view posixLocale);

  // The locale the process's numbers follow, found as the desktop finds it: LC_ALL, else
  // LC_NUMERIC, else LANG, the first that is set and not empty; else "C".
  static std::string numericLocaleFromEnvironment();

  std::string integer(std::int64_t value) const;
  // Rounded to one decimal, halves to the even digit.
  std::string oneDecimal(double value) const;

  ~LocaleNumberFormat();
  LocaleNumberFormat(const LocaleNumberFormat&);
  LocaleNumberFormat& operator=(const LocaleNumberFormat&);

private:
  struct Formatters;
  std::shared_ptr<const Formatters> m_formatters;
};

}  // namespace wrenlow
