#include "Aldercore/foundations/BipolarState.h"

#include <map>
#include <string>

namespace aldercore {

const std::vector<BipolarState>& canonicalOrder() {
  static const std::vector<BipolarState> states = [] {
    std::vector<BipolarState> result;
    for (const BipolarState state : allCases<BipolarState>()) {
      if (state != BipolarState::unknown) result.push_back(state);
    }
    return result;
  }();
  return states;
}

BipolarState migrateLegacy(std::string_view text) {
  static const std::map<std::string, BipolarState, std::less<>> aliases = {
      {"Manic", BipolarState::mania},
      {"Hypomanic", BipolarState::hypomania},
      {"Euthymic", BipolarState::euthymia},
      {"Dysthymic", BipolarState::dysthymia},
      {"Major Depressive", BipolarState::severeDepression},
  };
  if (const auto alias = aliases.find(text); alias != aliases.end()) return alias->second;
  return fromRawValue<BipolarState>(text).value_or(BipolarState::unknown);
}

}  // namespace aldercore
