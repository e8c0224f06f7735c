// Stand-in for the suite's administration library, tmqad1.dll: small, real and observable.
//
// Its store is an INI file: the file named by TMQAD1_INI, else tmqad1.ini beside this library. It is
// read afresh on every call, so a test may change it between calls.
//   [Defaults] ProfileType       the default-profile type (@27); 1 when missing
//   [Defaults] ProfileFile       the default profile file (@27); none when missing
//   [Defaults] ProfileDirectory  the folder of new profiles (@23); when missing, the folder
//                                "Profiles" beside this library, created when it is missing
//   [Profiles] SYSTEM=PATH       the profile recorded for each system: @20 reads it, @21 writes it
// Every call, the class's members included, goes to the call log named by TMQ_CALL_LOG
// (standin_support.h), with what it was given and what it gave.
#include <string>

#include "suite/tmqad1.h"
#include "standins/common/standin_support.h"

namespace {

constexpr char kLibrary[] = "tmqad1";
constexpr int32_t kDefaultProfileType = 1;

std::string ownFolder() { return standin::folderOfModuleContaining(reinterpret_cast<const void*>(&ownFolder)); }

std::string storeFile() {
  const std::string named = standin::environmentValue("TMQAD1_INI");
  return named.empty() ? standin::pathIn(ownFolder(), "tmqad1.ini") : named;
}

// Copies `text` with its terminator into a 260-byte buffer when it fits; false otherwise.
bool givePath(const std::string& text, char* buffer) {
  if (!buffer || text.empty() || text.size() + 1 > kAdministrationPathSize) return false;
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return true;
}

}  // namespace

struct SystemProfileRecord::State {
  std::string store;
};

SystemProfileRecord::SystemProfileRecord() : state_(new State{storeFile()}) { standin::logCall(kLibrary, 10, {}); }

SystemProfileRecord::~SystemProfileRecord() {
  delete state_;
  standin::logCall(kLibrary, 22, {});
}

int32_t SystemProfileRecord::getProfile(const char* systemName, PiString& profile) {
  std::string recorded;
  if (systemName && standin::readKey(state_->store, "Profiles", systemName, &recorded)) profile = PiString(recorded);
  standin::logCall(kLibrary, 20, {standin::field(systemName), standin::field(profile.text())});
  return 0;
}

int32_t SystemProfileRecord::setProfile(const char* systemName, const char* profilePath) {
  const bool written =
      systemName && profilePath && standin::writeKey(state_->store, "Profiles", systemName, profilePath);
  standin::logCall(kLibrary, 21, {standin::field(systemName), standin::field(profilePath)});
  return written ? 0 : 1;
}

extern "C" int32_t tmqGetDefaultProfile(int32_t* profileType, char* profileFile) {
  const std::string store = storeFile();
  const int32_t type = standin::readIntKey(store, "Defaults", "ProfileType", kDefaultProfileType);
  if (profileType) *profileType = type;
  std::string file;
  standin::readKey(store, "Defaults", "ProfileFile", &file);
  const bool given = givePath(file, profileFile);
  standin::logCall(kLibrary, 27, {standin::number(type), given ? standin::field(file) : std::string()});
  return 0;
}

extern "C" int32_t tmqGetProfileDirectory(int32_t* reserved, char* directory) {
  std::string folder;
  if (!standin::readKey(storeFile(), "Defaults", "ProfileDirectory", &folder)) {
    folder = standin::pathIn(ownFolder(), "Profiles");
    standin::createFolder(folder);
  }
  if (reserved) *reserved = 0;
  const bool given = givePath(folder, directory);
  standin::logCall(kLibrary, 23, {given ? standin::field(folder) : std::string()});
  return 0;
}
