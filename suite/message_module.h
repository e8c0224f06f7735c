// The suite's message module, TMQCOMSG.DLL: a resource-only library whose strings give the
// missing-profile warning and the browse dialog's filter names.
#pragma once

#include <cstdint>

#include "platform/resources.h"

namespace tmquivw {

constexpr uint32_t kAllFilesFilterName = 1300;
constexpr uint32_t kProgramFilesFilterName = 1301;
constexpr uint32_t kMissingProfileCaption = 1302;
constexpr uint32_t kMissingProfileTextStart = 1303;
constexpr uint32_t kMissingProfileTextEnd = 1304;

// The loaded message module, freed when the object goes out of scope. Never copied or moved:
// one owner, which gets it straight from loadMessageModule.
class MessageModule {
 public:
  MessageModule() = default;
  explicit MessageModule(platform::ResourceModule module) : module_(module) {}
  ~MessageModule() {
    if (module_) platform::freeResourceModule(module_);
  }
  MessageModule(const MessageModule&) = delete;
  MessageModule& operator=(const MessageModule&) = delete;

  explicit operator bool() const { return module_ != nullptr; }
  // Loads string `id` into `buffer` of `size` bytes, cut to fit and always terminated.
  void loadString(uint32_t id, char* buffer, int size) const { platform::loadString(module_, id, buffer, size); }

 private:
  platform::ResourceModule module_ = nullptr;
};

// Loads the message module from the folder that the core library names for it, or by its bare
// name when the core library cannot name one. It is loaded as a data file, so no code of a module
// found by the library search ever runs. Empty when it cannot be loaded.
MessageModule loadMessageModule();

}  // namespace tmquivw
