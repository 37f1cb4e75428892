#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace aldercore {

// Gives an enumeration string raw values. Specialise for each enumeration:
//   template <> struct RawValues<MyEnum> {
//     static constexpr std::string_view typeName = "MyEnum";
//     static constexpr std::array cases = {std::pair{MyEnum::a, std::string_view("a")}, ...};
//   };
// `cases` lists every case once, in declaration order.
template <class E>
struct RawValues;

template <class E>
concept RawValueEnum = requires {
  { RawValues<E>::typeName } -> std::convertible_to<std::string_view>;
  RawValues<E>::cases;
};

template <RawValueEnum E>
constexpr std::string_view rawValue(E value) {
  for (const auto& [candidate, text] : RawValues<E>::cases) {
    if (candidate == value) return text;
  }
  return {};
}

// The case whose raw value equals `text` exactly (case-sensitive, no trimming), or nothing.
template <RawValueEnum E>
constexpr std::optional<E> fromRawValue(std::string_view text) {
  for (const auto& [candidate, raw] : RawValues<E>::cases) {
    if (raw == text) return candidate;
  }
  return std::nullopt;
}

// Every case in declaration order.
template <RawValueEnum E>
constexpr auto allCases() {
  std::array<E, RawValues<E>::cases.size()> result{};
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = RawValues<E>::cases[i].first;
  return result;
}

}  // namespace aldercore
