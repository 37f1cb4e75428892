/*
 * Turns a POSIX locale name into an ICU locale and formats numbers with it. The constructor builds
 * one formatter for whole numbers and one for a single decimal, and the formatting calls reuse
 * them. A name that gives no usable locale falls back to the ungrouped POSIX one.
 */
#include "WrenlowMac/cli/scan/LocaleNumberFormat.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <cstdlib>
#include <string>

namespace wrenlow {
namespace {

namespace number = icu::number;

// "de_DE.UTF-8@euro" is "de_DE" to ICU; "C" and "POSIX" are its "en_US_POSIX", which
// groups no digits.
icu::Locale icuLocale(std::string_view posixLocale) {
  // Without a '.' or '@' the search gives npos, and substr then keeps the whole name.
  const std::string_view name = posixLocale.substr(0, posixLocale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return icu::Locale("en_US_POSIX");
  // ICU takes a null-terminated string, which a view into a longer name is not, hence the copy.
  const icu::Locale locale(std::string(name).c_str());
  return locale.isBogus() ? icu::Locale("en_US_POSIX") : locale;
}

// Gives an empty string when ICU reports an error, which integer() takes as its sign to fall back.
std::string utf8(const number::FormattedNumber& formatted) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatted.toString(status);
  std::string result;
  if (U_SUCCESS(status)) text.toUTF8String(result);
  return result;
}

}  // namespace

struct LocaleNumberFormat::Formatters {
  number::LocalizedNumberFormatter integers;
  number::LocalizedNumberFormatter oneDecimal;
};

LocaleNumberFormat::LocaleNumberFormat(std::string_view posixLocale) {
  const icu::Locale locale = icuLocale(posixLocale);
  const auto base = number::NumberFormatter::with();
  m_formatters = std::make_shared<const Formatters>(Formatters{
      .integers = base.precision(number::Precision::integer()).locale(locale),
      .oneDecimal = base.precision(number::Precision::fixedFraction(1)).locale(locale),
  });
}

std::string LocaleNumberFormat::numericLocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    // A variable that is set but empty counts as unset, so LC_ALL="" lets LC_NUMERIC decide.
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return "C";
}

std::string LocaleNumberFormat::integer(std::int64_t value) const {
  UErrorCode status = U_ZERO_ERROR;
  const std::string text = utf8(m_formatters->integers.formatInt(value, status));
  // utf8() keeps a status of its own, so a failure there shows only as empty text; both are
  // checked before plain ungrouped digits are used instead.
  return U_SUCCESS(status) && !text.empty() ? text : std::to_string(value);
}

std::string LocaleNumberFormat::oneDecimal(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  return utf8(m_formatters->oneDecimal.formatDouble(value, status));
}

LocaleNumberFormat::~LocaleNumberFormat() = default;
LocaleNumberFormat::LocaleNumberFormat(const LocaleNumberFormat&) = default;
LocaleNumberFormat& LocaleNumberFormat::operator=(const LocaleNumberFormat&) = default;

}  // namespace wrenlow
