// The Windows command-line rules on arbitrary text: the split never reads a byte behind the
// line's terminator, and joining a list with the quoting rules, then splitting the line again,
// gives the same list back. Two lists come from each input: the split of the input as a line,
// and the input cut at its NUL bytes into arguments of any other bytes.
#include <sanitizer/asan_interface.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/command_line.h"

namespace {

using platform::joinCommandLine;
using platform::splitCommandLine;

// The one refusal that the quoting rules leave: the program's own rule has no way to write a
// double quote. (A NUL byte is the other; neither list holds one.)
void requireJoinedAndSplitBack(const std::vector<std::string>& arguments) {
  const std::optional<std::string> line = joinCommandLine(arguments);
  const bool programHasQuote = !arguments.empty() && arguments[0].find('"') != std::string::npos;
  FUZZ_REQUIRE(line.has_value() == !programHasQuote);
  if (!line) return;
  FUZZ_REQUIRE(line->find('\0') == std::string::npos);
  FUZZ_REQUIRE(splitCommandLine(*line) == arguments);
}

std::vector<std::string> cutAtNulBytes(std::string_view bytes) {
  std::vector<std::string> pieces(1);
  for (const char c : bytes) {
    if (c == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input in an allocation of its own size, and everything behind its first NUL byte made
  // unreadable: a read of any of it, or past the end, stops the run.
  const std::unique_ptr<char[]> text(new char[size]);
  std::memcpy(text.get(), data, size);
  const std::string_view line(text.get(), size);
  const size_t terminator = line.find('\0');
  const bool terminated = terminator != std::string_view::npos;
  if (terminated) ASAN_POISON_MEMORY_REGION(text.get() + terminator + 1, size - terminator - 1);
  const std::vector<std::string> arguments = splitCommandLine(line);
  if (terminated) ASAN_UNPOISON_MEMORY_REGION(text.get() + terminator + 1, size - terminator - 1);

  // Only an empty line gives no arguments.
  FUZZ_REQUIRE(arguments.empty() == (terminator == 0 || size == 0));
  requireJoinedAndSplitBack(arguments);

  std::vector<std::string> pieces = cutAtNulBytes(line);
  requireJoinedAndSplitBack(pieces);
  // A NUL byte in any argument is refused.
  pieces.back() += '\0';
  FUZZ_REQUIRE(!joinCommandLine(pieces).has_value());
  return 0;
}
