// A program outside the repository, built against the installed package only: it
// classifies one day and prints the result as JSON.
#include "Aldercore/classification/StateClassifier.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <iostream>

int main() {
  using namespace aldercore;
  const DailyMetrics day{
      .date = "2024-03-10", .sleep_hours = 3.5, .posts = 30, .sentiment = 0.5, .steps = 12000};
  const StateClassification result = StateClassifier::classify(day, Baseline::defaultBaseline());
  std::cout << JSONCoders::encoder().encode(result) << '\n';
  return 0;
}
