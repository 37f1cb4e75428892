#include "Aldercore/contracts/IOSAggregateSignalContract.h"

#include "Aldercore/contracts/AggregateRecordV2.h"

#include <algorithm>
#include <unordered_map>

namespace aldercore::IOSAggregateSignalContract {
namespace {

constexpr std::string_view kAggregateRetention = "until_source_erasure";
constexpr std::string_view kProductionPosture = "production";

bool isProductionDataType(std::string_view dataType) {
  return std::find(productionDataTypes.begin(), productionDataTypes.end(), dataType) !=
         productionDataTypes.end();
}

}  // namespace

const std::set<std::string>& dataTypes() {
  static const std::set<std::string> types = [] {
    std::set<std::string> raw;
    for (const auto dataType : allCases<AggregateRecordV2::DataType>()) {
      raw.emplace(rawValue(dataType));
    }
    return raw;
  }();
  return types;
}

std::vector<std::string> validate(const SignalProcessingContract& contract) {
  if (contract.schemaVersion != kSupportedSchemaVersion) return {"unsupported_schema_version"};

  std::unordered_map<std::string_view, const SignalProcessingContractEntry*> index;
  for (const auto& signal : contract.signals) index.try_emplace(signal.dataType, &signal);

  const auto& emissionSets = contract.collectorEmissionSets;
  if (!emissionSets) return {"missing_ios_collector_emission_set"};
  const auto ios = emissionSets->find("ios");
  if (ios == emissionSets->end()) return {"missing_ios_collector_emission_set"};
  for (const auto& emitted : ios->second) {
    if (!index.contains(emitted)) return {"missing_collector_emission:" + emitted};
  }

  std::vector<std::string> issues;
  for (const auto& dataType : dataTypes()) {  // a std::set iterates in byte-wise order
    const auto found = index.find(dataType);
    if (found == index.end()) {
      issues.push_back("missing:" + dataType);
    } else if (found->second->retention != kAggregateRetention) {
      issues.push_back("retention:" + dataType);
    } else if (found->second->classifierPosture == kProductionPosture &&
               !isProductionDataType(dataType)) {
      issues.push_back("unexpected_production:" + dataType);
    }
  }
  return issues;
}

}  // namespace aldercore::IOSAggregateSignalContract
