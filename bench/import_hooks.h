// The import address tables of loaded modules, read and rewritten in place: the bench swaps a
// module's program starts for stubs of the same signature, and counts the calls that a module
// makes into other libraries, without any code for it in the module itself.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

// One imported function of one module: its library, its name (or "@ordinal") and its slot.
struct ImportSlot {
  std::string library;  // lower case, e.g. "kernel32.dll"
  std::string name;
  void** slot;
};

std::vector<ImportSlot> importSlots(void* module);

// Writes `target` into a slot (the import tables may lie in read-only pages); gives the old value.
void* replaceSlot(void** slot, void* target);

// Calls by kind and by name, as counted between start() and stop().
struct CallCounts {
  std::map<std::string, uint32_t> byName;  // "kernel32.dll!CreateFileA", "tmqcore.dll!@1984"
  uint32_t platform = 0;                   // the operating system's operations
  uint32_t suite = 0;                      // the core and administration libraries
  std::string describe() const;            // "CreateFileA 1, tmqcore@1984 2, ..."
};

// Puts a counting thunk (an increment, then a jump to whatever the slot held) into every slot of
// the given modules that imports a platform operation or a suite library; the runtime's own
// bookkeeping (locks, thread-local storage, the last error) is left out.
class CallCounter {
 public:
  explicit CallCounter(const std::vector<void*>& modules);
  ~CallCounter();
  CallCounter(const CallCounter&) = delete;
  CallCounter& operator=(const CallCounter&) = delete;

  void start();
  CallCounts stop();

 private:
  struct Counted {
    void** slot;
    std::string key;
    bool suite;
  };
  std::vector<Counted> counted_;
  uint8_t* thunks_ = nullptr;
  struct Cell {
    uint32_t count;
    void* target;
  };
  Cell* cells_ = nullptr;
};

}  // namespace bench
