// Stand-in for the suite's core library, tmqcore.dll: small, real and observable.
//
// Configuration: the INI file named by TMQCORE_INI, else tmqcore.ini in the user's configuration
// folder (standin::userFolder: beside this DLL on Windows, $XDG_CONFIG_HOME/tmquivw on Linux),
// else the built-in defaults (setting 17 is 1 and 7 is 0; both directories are this DLL's folder; every
// item is available; every system opens; the flag query succeeds with 0). It is read afresh on
// every call, so a test may change it between calls. With a file, a missing [Settings] or
// [Directories] key makes that operation fail with status 1.
//
// Trace lines go to [Trace] File, one text line per trace line, items separated by TAB.
// Calls go to the call log named by TMQ_CALL_LOG (standin_support.h).
#include <map>
#include <string>
#include <vector>

#include "standins/common/standin_support.h"
#include "suite/tmqcore.h"

namespace {

constexpr char kLibrary[] = "tmqcore";
constexpr int32_t kFailed = 1;

std::string ownFolder() { return standin::folderOfModuleContaining(reinterpret_cast<const void*>(&ownFolder)); }

std::string configFile() {
  return standin::findConfigFile(
      "TMQCORE_INI",
      standin::userFolder(standin::UserFolder::kConfiguration, reinterpret_cast<const void*>(&ownFolder)),
      "tmqcore.ini");
}

std::string traceFile() {
  std::string file;
  standin::readKey(configFile(), "Trace", "File", &file);
  return file;
}

std::string systemSection(const std::string& systemName) { return "System " + systemName; }

// Copies `text` with its terminator into a caller's buffer of *length bytes, when it fits.
int32_t giveDirectory(const std::string& text, char* buffer, uint32_t* length) {
  if (!buffer || !length || text.size() + 1 > *length) return kFailed;
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  *length = static_cast<uint32_t>(text.size());
  return 0;
}

// How many of the bytes that the caller gave were zero when the call came.
uint32_t zeroBytesGiven(const char* buffer, const uint32_t* length) {
  if (!buffer || !length) return 0;
  uint32_t zeros = 0;
  for (uint32_t i = 0; i < *length; ++i) zeros += buffer[i] == '\0';
  return zeros;
}

int32_t directoryOperation(int ordinal, const char* key, char* buffer, uint32_t* length) {
  const uint32_t lengthGiven = length ? *length : 0;
  const uint32_t zerosGiven = zeroBytesGiven(buffer, length);
  const std::string file = configFile();
  std::string directory = ownFolder();
  int32_t status = kFailed;
  if (file.empty() || standin::readKey(file, "Directories", key, &directory))
    status = giveDirectory(directory, buffer, length);
  standin::logCall(kLibrary, ordinal,
                   {standin::field(buffer), standin::number(length ? *length : 0), standin::number(status),
                    standin::number(lengthGiven), standin::number(zerosGiven)});
  return status;
}

// Open system objects: handle -> system name.
standin::Lock systemsLock;
std::map<TmqSystemHandle, std::string> openSystems;
TmqSystemHandle nextHandle = 1000;

}  // namespace

// Trace stream ------------------------------------------------------------------------------

struct TraceStream::State {
  standin::Lock lock;
  std::map<uint64_t, std::vector<std::string>> pendingItems;  // the line under way, per thread

  void add(const std::string& item) {
    standin::LockGuard guard(lock);
    pendingItems[standin::currentThreadId()].push_back(standin::field(item));
  }

  void endLine() {
    std::vector<std::string> items;
    {
      standin::LockGuard guard(lock);
      items.swap(pendingItems[standin::currentThreadId()]);
    }
    std::string line;
    for (const std::string& item : items) line += (line.empty() ? "" : "\t") + item;
    standin::appendLine(traceFile(), line);
  }
};

TraceStream::TraceStream(const char* product, const char* component, int32_t level) : state_(new State) {
  standin::logCall(kLibrary, 1002, {standin::field(product), standin::field(component), standin::number(level)});
}

TraceStream::~TraceStream() {
  standin::logCall(kLibrary, 1004, {});
  delete state_;
}

TraceStream& TraceStream::operator<<(const char* text) {
  state_->add(text ? text : "<null>");
  return *this;
}

TraceStream& TraceStream::operator<<(int32_t value) {
  state_->add(std::to_string(value));
  return *this;
}

TraceStream& TraceStream::operator<<(uint32_t value) {
  state_->add(std::to_string(value));
  return *this;
}

// Any manipulator ends the line. The caller's manipulator is never called: it belongs to the
// caller's own copy of the runtime.
TraceStream& TraceStream::operator<<(std::ostream& (*)(std::ostream&)) {
  state_->endLine();
  return *this;
}

// Plain functions ----------------------------------------------------------------------------

extern "C" int32_t tmqReadSetting(int32_t settingNumber, int32_t* value) {
  const std::string file = configFile();
  int32_t status = kFailed;
  if (file.empty()) {
    if (settingNumber == 17 || settingNumber == 7) {
      *value = settingNumber == 17 ? 1 : 0;
      status = 0;
    }
  } else {
    std::string text;
    if (standin::readKey(file, "Settings", std::to_string(settingNumber).c_str(), &text)) {
      *value = standin::readIntKey(file, "Settings", std::to_string(settingNumber).c_str(), 0);
      status = 0;
    }
  }
  standin::logCall(kLibrary, 1984,
                   {standin::number(settingNumber), standin::number(value ? *value : 0), standin::number(status)});
  return status;
}

extern "C" int32_t tmqGetInstallDirectory(char* buffer, uint32_t* length) {
  return directoryOperation(1947, "Install", buffer, length);
}

extern "C" int32_t tmqGetMessageModuleDirectory(char* buffer, uint32_t* length) {
  return directoryOperation(1948, "MessageModule", buffer, length);
}

extern "C" int32_t tmqIsAvailable(int32_t item) {
  const int32_t available =
      standin::readIntKey(configFile(), "Availability", std::to_string(item).c_str(), 1) != 0 ? 1 : 0;
  standin::logCall(kLibrary, 1941, {standin::number(item), standin::number(available)});
  return available;
}

extern "C" int32_t tmqOpenSystem(const char* systemName, TmqSystemHandle* handle) {
  const std::string name = systemName ? systemName : "";
  int32_t status = kFailed;
  if (standin::readIntKey(configFile(), systemSection(name).c_str(), "Open", 1) != 0) {
    standin::LockGuard guard(systemsLock);
    *handle = nextHandle++;
    openSystems[*handle] = name;
    status = 0;
  }
  standin::logCall(kLibrary, 17,
                   {standin::field(systemName), standin::number(status == 0 ? *handle : 0), standin::number(status)});
  return status;
}

extern "C" int32_t tmqCallSystem(int32_t first, TmqSystemHandle handle, int32_t third) {
  standin::logCall(kLibrary, 166,
                   {standin::number(first), standin::number(handle), standin::number(third), standin::number(0)});
  return 0;
}

extern "C" int32_t tmqQuerySystemFlag(TmqSystemHandle handle, int32_t* flag) {
  std::string name;
  bool known = false;
  {
    standin::LockGuard guard(systemsLock);
    const auto found = openSystems.find(handle);
    known = found != openSystems.end();
    if (known) name = found->second;
  }
  int32_t status = kFailed;
  if (known) {
    const std::string file = configFile();
    status = standin::readIntKey(file, systemSection(name).c_str(), "FlagStatus", 0);
    if (status == 0) *flag = standin::readIntKey(file, systemSection(name).c_str(), "SecuredPort", 0);
  }
  standin::logCall(kLibrary, 46, {standin::number(handle), standin::number(flag ? *flag : 0), standin::number(status)});
  return status;
}

extern "C" void tmqReleaseSystem(TmqSystemHandle handle) {
  {
    standin::LockGuard guard(systemsLock);
    openSystems.erase(handle);
  }
  standin::logCall(kLibrary, 19, {standin::number(handle)});
}

// [MessageBox] Show=0 shows no window: the box goes to the trace file as a line
// "MessageBox", caption, text, style instead, so that tests never block. On POSIX no box is
// ever shown: the line is written whatever Show says.
extern "C" int32_t tmqMessageBox(void* owner, const char* text, const char* caption, uint32_t style) {
  int32_t result = standin::kMessageBoxOkPressed;
  const bool shown = standin::readIntKey(configFile(), "MessageBox", "Show", 1) != 0 &&
                     standin::showMessageBox(owner, text, caption, style, &result);
  if (!shown) {
    standin::appendLine(traceFile(), "MessageBox\t" + standin::field(caption) + "\t" + standin::field(text) + "\t" +
                                         standin::number(style));
  }
  standin::logCall(kLibrary, 1452,
                   {standin::number(static_cast<int64_t>(reinterpret_cast<uintptr_t>(owner))), standin::field(text),
                    standin::field(caption), standin::number(style), standin::number(result)});
  return result;
}
