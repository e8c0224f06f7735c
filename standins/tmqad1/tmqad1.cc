// Stand-in for the suite's administration library, tmqad1.dll: small, real and observable.
//
// Its store is an INI file: the file named by TMQAD1_INI, else tmqad1.ini in the user's state
// folder (standin::userFolder: beside this library on Windows, $XDG_STATE_HOME/tmquivw on Linux),
// which a write makes when it is missing. It is read afresh on every call, so a test may change
// it between calls.
//   [Defaults] ProfileType       the default-profile type (@27); 1 when missing
//   [Defaults] ProfileFile       the default profile file (@27); none when missing
//   [Defaults] ProfileDirectory  the folder of new profiles (@23); when missing, the folder
//                                "Profiles" in the user's state folder, created when it is missing
//   [Profiles] SYSTEM=PATH       the profile recorded for each system: @20 reads it, @21 writes it;
//                                SYSTEM is the name with what an INI key cannot hold escaped
//                                (storeKey below), so any name keeps a record of its own
// Every call, the class's members included, goes to the call log named by TMQ_CALL_LOG
// (standin_support.h), with what it was given and what it gave.
#include <cctype>
#include <cstring>
#include <string>

#include "standins/common/standin_support.h"
#include "suite/tmqad1.h"

namespace {

constexpr char kLibrary[] = "tmqad1";
constexpr int32_t kDefaultProfileType = 1;

std::string stateFolder() {
  return standin::userFolder(standin::UserFolder::kState, reinterpret_cast<const void*>(&stateFolder));
}

// The store, and whether it is the one in the state folder (not named by TMQAD1_INI); "" when
// there is neither.
struct Store {
  std::string file;
  bool inStateFolder;
};

Store store() {
  const std::string named = standin::environmentValue("TMQAD1_INI");
  if (!named.empty()) return {named, false};
  const std::string folder = stateFolder();
  return {folder.empty() ? std::string() : standin::pathIn(folder, "tmqad1.ini"), true};
}

std::string storeFile() { return store().file; }

// Whether byte `c` at `position` of a name of `length` bytes could not stand in an INI key as it
// is: it would end the key ('='), make the line a section or a comment ('[' ']' ';' '#'), break
// the line (the control characters), be dropped by a read (blanks and TABs at either end, one
// pair of quotes), or change with the code page (bytes of 0x80 and above).
bool breaksAKey(unsigned char c, size_t position, size_t length) {
  const bool atAnEnd = position == 0 || position + 1 == length;
  return c < 0x20 || c >= 0x7f || std::strchr("=[];#\"", c) != nullptr || (atAnEnd && c == ' ');
}

// The store's key for a system name: each byte that breaksAKey, and '%' itself, written as '%'
// and two upper-case hexadecimal digits. A name that needs none of it is its own key, as it was
// recorded before the escaping.
std::string storeKey(const std::string& name) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string key;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '%' || breaksAKey(c, i, name.size())) {
      key += '%';
      key += kDigits[c >> 4];
      key += kDigits[c & 0xf];
    } else {
      key += name[i];
    }
  }
  return key;
}

// Whether a record written under `name` itself, before keys were escaped, may be looked up by
// it: a read drops blanks and TABs around a key, so a name with them at either end would find
// another system's record.
bool mayHaveAnUnescapedRecord(const std::string& name) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  // A name holding an escape ('%' and two hex digits) may spell another name's key ("A%3D" is
  // the key of "A=").
  const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = name.find('%'); at != std::string::npos; at = name.find('%', at + 1))
    if (at + 2 < name.size() && isHex(name[at + 1]) && isHex(name[at + 2])) return false;
  return !name.empty() && !isBlank(name.front()) && !isBlank(name.back());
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
  Store store;
};

SystemProfileRecord::SystemProfileRecord() : state_(new State{store()}) { standin::logCall(kLibrary, 10, {}); }

SystemProfileRecord::~SystemProfileRecord() {
  delete state_;
  standin::logCall(kLibrary, 22, {});
}

int32_t SystemProfileRecord::getProfile(const char* systemName, PiString& profile) {
  std::string recorded;
  if (systemName && (standin::readKey(state_->store.file, "Profiles", storeKey(systemName).c_str(), &recorded) ||
                     (mayHaveAnUnescapedRecord(systemName) &&
                      standin::readKey(state_->store.file, "Profiles", systemName, &recorded))))
    profile = PiString(recorded);
  standin::logCall(kLibrary, 20, {standin::field(systemName), standin::field(profile.text())});
  return 0;
}

int32_t SystemProfileRecord::setProfile(const char* systemName, const char* profilePath) {
  const Store& store = state_->store;
  if (systemName && profilePath && store.inStateFolder) standin::createFolders(stateFolder());
  const bool written = systemName && profilePath && !store.file.empty() &&
                       standin::writeKey(store.file, "Profiles", storeKey(systemName).c_str(), profilePath);
  standin::logCall(kLibrary, 21, {standin::field(systemName), standin::field(profilePath)});
  return written ? 0 : 1;
}

extern "C" int32_t tmqGetDefaultProfile(int32_t* profileType, char* profileFile) {
  const std::string storeIni = storeFile();
  const int32_t type = standin::readIntKey(storeIni, "Defaults", "ProfileType", kDefaultProfileType);
  if (profileType) *profileType = type;
  std::string file;
  standin::readKey(storeIni, "Defaults", "ProfileFile", &file);
  const bool given = givePath(file, profileFile);
  standin::logCall(kLibrary, 27, {standin::number(type), given ? standin::field(file) : std::string()});
  return 0;
}

extern "C" int32_t tmqGetProfileDirectory(int32_t* reserved, char* directory) {
  std::string folder;
  if (!standin::readKey(storeFile(), "Defaults", "ProfileDirectory", &folder)) {
    const std::string state = stateFolder();
    folder = state.empty() ? std::string() : standin::pathIn(state, "Profiles");
    if (!folder.empty()) standin::createFolders(folder);
  }
  if (reserved) *reserved = 0;
  const bool given = givePath(folder, directory);
  standin::logCall(kLibrary, 23, {given ? standin::field(folder) : std::string()});
  return 0;
}
