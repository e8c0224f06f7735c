// isEmulatorAvailable, getEmulatorDirectory, getViewDirectory, isOption7Enabled.
#include "emulator/emulator_discovery.h"

#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "platform/registry.h"
#include "suite/emulator_product.h"
#include "suite/install_directory.h"
#include "suite/tmqcore.h"
#include "tmquivw/tmquivw.h"

namespace tmquivw {
namespace {

constexpr char kEmulatorViewCode[] = "EM";

bool settingIsOne(int32_t settingNumber) {
  int32_t value = 0;
  return tmqReadSetting(settingNumber, &value) == 0 && value == 1;
}

// The registered emulator's installation directory, terminated, into `directory` (260 bytes).
// False when the key or the value is missing, the value is empty of data, or it fills the
// buffer without a terminator (too long to be a path).
bool readRegisteredDirectory(char* directory) {
  const platform::RegistryRead read =
      platform::readRegistryValue(platform::RegistryRoot::LocalMachine, emulator::kInstallationDirectoryKey, nullptr,
                                  platform::kRegistryRead, directory, emulator::kInstallationDirectorySize);
  if (!read.keyOpened || !read.valueRead || read.dataSize == 0) return false;
  if (std::memchr(directory, '\0', read.dataSize)) return true;
  // Data stored without its terminator: end the text right behind what was stored, when there
  // is room for it.
  if (read.dataSize >= emulator::kInstallationDirectorySize) return false;
  directory[read.dataSize] = '\0';
  return true;
}

}  // namespace

int32_t getEmulatorProfileVersion() {
  char number[emulator::kVersionNumberSize] = {};
  const platform::RegistryRead read =
      platform::readRegistryValue(platform::RegistryRoot::LocalMachine, emulator::kVersionNumberKey, nullptr,
                                  platform::kRegistryRead, number, sizeof number);
  // A missing key or value gives no version, and so does a value too long for the buffer (the
  // buffer is then undefined). Of a value read only what was stored counts, and of that at most
  // the first two characters.
  if (!read.valueRead) return 0;
  char firstTwo[3] = {};
  std::memcpy(firstTwo, number, read.dataSize < 2 ? read.dataSize : 2);
  return emulator::profileVersionFor(std::atoi(firstTwo));
}

}  // namespace tmquivw

using tmquivw::kEmulatorDirectorySize;

extern "C" int32_t isEmulatorAvailable() noexcept {
  if (tmquivw::settingIsOne(kSettingSuiteEmulator)) return 1;
  char directory[kEmulatorDirectorySize] = {};
  if (!tmquivw::readRegisteredDirectory(directory)) return 0;
  return tmquivw::getEmulatorProfileVersion() != 0 ? 1 : 0;
}

extern "C" void getEmulatorDirectory(char* directory) noexcept {
  if (!directory) return;
  char work[kEmulatorDirectorySize] = {};
  if (tmquivw::settingIsOne(kSettingSuiteEmulator)) {
    tmquivw::getInstallDirectory(work);
    const size_t length = std::strlen(work);
    if (length == 0) return;
    // The separator goes in even after one that ends the directory. A path that would not fit
    // counts as no directory.
    if (length + 1 + sizeof emulator::kSuiteEmulatorFolder > sizeof work) return;
    work[length] = platform::kPathSeparator;
    std::memcpy(work + length + 1, emulator::kSuiteEmulatorFolder, sizeof emulator::kSuiteEmulatorFolder);
  } else {
    const bool present = tmquivw::readRegisteredDirectory(work);
    if (tmquivw::getEmulatorProfileVersion() == 0 || !present) return;
  }
  std::memcpy(directory, work, std::strlen(work) + 1);
}

extern "C" int32_t getViewDirectory(const char* viewCode, char* directory) noexcept {
  if (!viewCode || std::strcmp(viewCode, tmquivw::kEmulatorViewCode) != 0 || !directory) return 0;
  char work[kEmulatorDirectorySize] = {};
  getEmulatorDirectory(work);
  if (work[0] == '\0') return 0;
  std::memcpy(directory, work, std::strlen(work) + 1);
  return 1;
}

extern "C" int32_t isOption7Enabled() noexcept { return tmquivw::settingIsOne(kSettingOption7) ? 1 : 0; }
