// The rounds of one comparison, the same on every platform: both sides warmed, the batch sized
// from one measured call, then `rounds` batches per side with the sides' order alternating, so
// that neither always runs on a warmer cache. The clock is the caller's: each side is a function
// that times `iterations` calls and gives the mean microseconds per call.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

struct RoundSettings {
  int rounds = 7;
  double batchMicroseconds = 40000;
  int maxIterations = 2000;
};

struct RoundResult {
  double moduleMicroseconds;  // medians of the rounds, per call
  double floorMicroseconds;
  double ratioMin;  // module/floor
  double ratioMedian;
};

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

using TimedBatch = std::function<double(int iterations)>;

inline RoundResult runRounds(const TimedBatch& module, const TimedBatch& floor, const RoundSettings& settings) {
  // Warm both (first-use costs: caches, lazily loaded libraries), then size the batches.
  module(2);
  floor(2);
  const double once = std::max(module(3), 1.0);
  const int iterations = std::clamp(static_cast<int>(settings.batchMicroseconds / once), 3, settings.maxIterations);
  std::vector<double> moduleTimes, floorTimes, ratios;
  for (int round = 0; round < settings.rounds; ++round) {
    double moduleTime, floorTime;
    if (round % 2) {
      floorTime = floor(iterations);
      moduleTime = module(iterations);
    } else {
      moduleTime = module(iterations);
      floorTime = floor(iterations);
    }
    moduleTimes.push_back(moduleTime);
    floorTimes.push_back(floorTime);
    ratios.push_back(moduleTime / floorTime);
  }
  return {median(moduleTimes), median(floorTimes), *std::min_element(ratios.begin(), ratios.end()), median(ratios)};
}

}  // namespace bench
