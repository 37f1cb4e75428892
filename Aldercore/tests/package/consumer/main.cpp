// A program outside the repository, built against the installed package only: it
// classifies one day and prints the result as JSON, then reads the contract that
// ships in the library's resource bundle and checks it.
#include "Aldercore/classification/StateClassifier.h"
#include "Aldercore/contracts/BundledSignalProcessingContract.h"
#include "Aldercore/contracts/IOSAggregateSignalContract.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <iostream>

int main() {
  using namespace aldercore;
  const DailyMetrics day{
      .date = "2024-03-10", .sleep_hours = 3.5, .posts = 30, .sentiment = 0.5, .steps = 12000};
  const StateClassification result = StateClassifier::classify(day, Baseline::defaultBaseline());
  std::cout << JSONCoders::encoder().encode(result) << '\n';

  const SignalProcessingContract& contract = BundledSignalProcessingContract::value();
  std::cout << "contract schema " << contract.schemaVersion << ", " << contract.signals.size()
            << " signals, " << IOSAggregateSignalContract::validate(contract).size() << " issues\n";
  return 0;
}
