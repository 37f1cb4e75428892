#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace wrenlow {

// A figure shown to the user, with the default locale's digit grouping (12,345 in English).
inline QString groupedInteger(std::int64_t value) { return QLocale().toString(qlonglong(value)); }

}  // namespace wrenlow
