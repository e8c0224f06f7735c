// PiString under arbitrary sequences of its operations, on a few values at once, against a model
// of a plain std::string and the two attributes with the rules of include/tmquivw/pi_string.h.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tmquivw/pi_string.h"

namespace {

// What one PiString is expected to hold. The defaults 0 and 1 are relied on below: `Model{text}`
// names only the text and so expects these attributes from each constructor that is given none.
struct Model {
  std::string text;
  int32_t firstAttribute = 0;
  int32_t secondAttribute = 1;
};

// With so few slots, target and source are often the same one, which brings in self-copy,
// self-assignment and self-comparison.
constexpr size_t kValues = 4;

// The length is compared first, since the byte comparison reads as many bytes as the model holds.
// memcmp goes on past zero bytes inside the text, and the terminator is checked separately behind
// them.
void requireSame(const PiString& value, const Model& model) {
  FUZZ_REQUIRE(value.length() == model.text.size());
  FUZZ_REQUIRE(std::memcmp(value.text(), model.text.data(), model.text.size()) == 0);
  FUZZ_REQUIRE(value.text()[model.text.size()] == '\0');
  FUZZ_REQUIRE(value.firstAttribute() == model.firstAttribute);
  FUZZ_REQUIRE(value.secondAttribute() == model.secondAttribute);
}

int sign(int number) { return (number > 0) - (number < 0); }

// Only A to Z change, whatever the locale. The result is unsigned, so bytes from 0x80 up order
// behind ASCII.
unsigned char asciiLower(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Byte by byte as unsigned, or with the ASCII letters' case ignored; a prefix orders first.
int modelCompare(const std::string& a, const std::string& b, bool ignoreCase) {
  // Folding to lower case decides the order against characters between the two cases: '_' (95)
  // comes before "A" folded to 97, but after a plain 'A' (65).
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const unsigned char x = ignoreCase ? asciiLower(a[i]) : static_cast<unsigned char>(a[i]);
    const unsigned char y = ignoreCase ? asciiLower(b[i]) : static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A position that lies mostly within the text or just past it, now and then far outside.
size_t anyPosition(FuzzedDataProvider& input, size_t length) {
  // For length 5 the near range is 0 to 7: 5 is the end, still a valid position, while 6 and 7
  // must be refused.
  return input.ConsumeBool() ? input.ConsumeIntegralInRange<size_t>(0, length + 2) : input.ConsumeIntegral<size_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::array<std::unique_ptr<PiString>, kValues> values;
  std::array<Model, kValues> models;
  // Every slot needs a value before the loop, which dereferences them without a null check.
  for (auto& value : values) value = std::make_unique<PiString>();

  while (input.remaining_bytes() > 0) {
    const size_t target = input.ConsumeIntegralInRange<size_t>(0, kValues - 1);
    const size_t source = input.ConsumeIntegralInRange<size_t>(0, kValues - 1);
    // This reference dies once a case puts a new object into the target slot, so those cases must
    // not use `value` afterwards. `model` stays valid, as its slot is only assigned to.
    PiString& value = *values[target];
    Model& model = models[target];
    switch (input.ConsumeIntegralInRange(0, 10)) {
      case 0: {  // from a terminated text, or null
        const bool absent = input.ConsumeBool();
        const std::string text = fuzz::asCallerText(input.ConsumeRandomLengthString(64));
        values[target] = std::make_unique<PiString>(absent ? nullptr : text.c_str());
        model = Model{absent ? std::string() : text};
        break;
      }
      case 1: {  // from a runtime string, zero bytes and all
        const std::string text = input.ConsumeRandomLengthString(64);
        values[target] = std::make_unique<PiString>(text);
        model = Model{text};
        break;
      }
      case 2: {  // with both attributes
        const std::string text = fuzz::asCallerText(input.ConsumeRandomLengthString(64));
        // Two declarators are drawn in order, whereas the order of function arguments is
        // unspecified; an input thus replays alike everywhere.
        const int32_t first = input.ConsumeIntegral<int32_t>(), second = input.ConsumeIntegral<int32_t>();
        values[target] = std::make_unique<PiString>(text.c_str(), first, second);
        model = Model{text, first, second};
        break;
      }
      case 3:  // copy construction carries both attributes
        // The copy is complete before the slot frees its old value, so source may equal target.
        values[target] = std::make_unique<PiString>(*values[source]);
        model = models[source];
        break;
      case 4: {  // assignment, self-assignment included, keeps the second attribute
        PiString& result = (value = *values[source]);
        FUZZ_REQUIRE(&result == &value);
        // Attributes (3, 9) assigned to a value with (5, 7) give (3, 7).
        model.text = models[source].text;
        model.firstAttribute = models[source].firstAttribute;
        break;
      }
      case 5: {
        const std::string what = fuzz::asCallerText(input.ConsumeRandomLengthString(8));
        FUZZ_REQUIRE(value.find(what.c_str()) == model.text.find(what));
        break;
      }
      case 6: {
        const std::string what = fuzz::asCallerText(input.ConsumeRandomLengthString(8));
        const std::string with = fuzz::asCallerText(input.ConsumeRandomLengthString(16));
        PiString& result = value.replaceFirst(what.c_str(), with.c_str());
        FUZZ_REQUIRE(&result == &value);
        // An empty `what` is found at 0, so `with` is then inserted at the front.
        const size_t position = model.text.find(what);
        if (position != std::string::npos) model.text.replace(position, what.size(), with);
        break;
      }
      case 7: {  // a substring is a new value with 0 and 1, or out_of_range past the end
        const size_t position = anyPosition(input, model.text.size());
        const size_t count = input.ConsumeIntegral<size_t>();
        try {
          const PiString part = value.substring(position, count);
          // This must precede the model's substr, whose own out_of_range would otherwise reach the
          // catch below and pass as the value's.
          FUZZ_REQUIRE(position <= model.text.size());
          requireSame(part, Model{model.text.substr(position, count)});
          values[source] = std::make_unique<PiString>(part);
          models[source] = Model{model.text.substr(position, count)};
        } catch (const std::out_of_range&) {
          FUZZ_REQUIRE(position > model.text.size());
        }
        break;
      }
      case 8: {
        const size_t position = anyPosition(input, model.text.size());
        const size_t count = input.ConsumeIntegral<size_t>();
        try {
          // A count past the end is cut: length 5, position 3 and count 100 remove two characters.
          // After a throw the model is unchanged, so the check ending the step requires the same
          // of the value.
          PiString& result = value.erase(position, count);
          FUZZ_REQUIRE(&result == &value);
          FUZZ_REQUIRE(position <= model.text.size());
          model.text.erase(position, count);
        } catch (const std::out_of_range&) {
          FUZZ_REQUIRE(position > model.text.size());
        }
        break;
      }
      case 9: {
        const int ignoreCase = input.ConsumeIntegral<int>();
        // Only the sign is compared, and any nonzero flag, negative ones included, ignores case.
        FUZZ_REQUIRE(sign(value.compare(*values[source], ignoreCase)) ==
                     modelCompare(model.text, models[source].text, ignoreCase != 0));
        break;
      }
      case 10:  // the default value
        values[target] = std::make_unique<PiString>();
        model = Model{};
        break;
    }
    // All slots are checked, not just the target, so a change that leaks into another value, such
    // as through a shared buffer, shows at the step that made it.
    for (size_t i = 0; i < kValues; ++i) requireSame(*values[i], models[i]);
  }
  return 0;
}
