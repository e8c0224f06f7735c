// session_starter SYSTEM START_FILE: one of several processes that open the emulator view of
// one system at the same time. It waits until the file START_FILE exists (looking every
// millisecond, so that all starters go within a moment of each other), then calls startLmrTerm
// with no profile. Exit code 0 when it got that far, 3 when the file did not come in 30 s.
#include <chrono>
#include <fstream>
#include <thread>

#include "tmquivw/tmquivw.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::ifstream(argv[2]).is_open()) {
    if (std::chrono::steady_clock::now() > deadline) return 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  startLmrTerm(argv[1], nullptr, 1);
  return 0;
}
