// PiUiKVL: construction, copying, comparison and the single values. The file is read and
// written in pi_ui_kvl_file.cc.
#include "tmquivw/pi_ui_kvl.h"

#include <string>

namespace {

constexpr int32_t kFirstView = 1;

// The field keeps the text and firstAttribute it was given; its secondAttribute stays 1.
void store(PiString& field, const PiString& value) { field = value; }

// As the runtime's atoi reads a number: white space, an optional sign, then decimal digits up to
// the first other character. Digits beyond 32 bits wrap, as the platform's own integer reads
// do, so that every unsigned value written by save() reads back as itself.
uint32_t leadingNumber(const char* text) {
  const char* position = text;
  while (*position == ' ' || (*position >= '\t' && *position <= '\r')) ++position;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  uint32_t number = 0;
  for (; *position >= '0' && *position <= '9'; ++position)
    number = number * 10u + static_cast<uint32_t>(*position - '0');
  return negative ? 0u - number : number;
}

}  // namespace

PiUiKVL::PiUiKVL() noexcept : defaultView_(kFirstView) {}

PiUiKVL::PiUiKVL(const PiString& fileName) noexcept : PiUiKVL() { store(fileName_, fileName); }

PiUiKVL::PiUiKVL(const PiUiKVL& other) noexcept = default;

PiUiKVL::~PiUiKVL() noexcept = default;

PiUiKVL& PiUiKVL::operator=(const PiUiKVL& other) noexcept {
  if (&other == this) return *this;
  store(fileName_, other.fileName_);
  store(environment_, other.environment_);
  store(systemName_, other.systemName_);
  defaultView_ = other.defaultView_;
  store(otherViewCmd_, other.otherViewCmd_);
  store(otherViewMenu_, other.otherViewMenu_);
  store(emulatorProfile_, other.emulatorProfile_);
  return *this;
}

int32_t PiUiKVL::operator==(const PiUiKVL& other) const noexcept {
  constexpr int kIgnoreCase = 1;
  return fileName_.compare(other.fileName_, kIgnoreCase) == 0 ? 1 : 0;
}

int32_t PiUiKVL::operator!=(const PiUiKVL& other) const noexcept { return (*this == other) ? 0 : 1; }

void PiUiKVL::setFileName(const PiString& fileName) noexcept { store(fileName_, fileName); }
PiString PiUiKVL::getFileName() const noexcept { return fileName_; }
void PiUiKVL::setEnvironment(const PiString& environment) noexcept { store(environment_, environment); }
PiString PiUiKVL::getEnvironment() const noexcept { return environment_; }
void PiUiKVL::setSystemName(const PiString& systemName) noexcept { store(systemName_, systemName); }
PiString PiUiKVL::getSystemName() const noexcept { return systemName_; }
void PiUiKVL::setDefaultView(int32_t defaultView) noexcept { defaultView_ = defaultView; }
int32_t PiUiKVL::getDefaultView() const noexcept { return defaultView_; }

void PiUiKVL::setDefaultViewText(const PiString& text) noexcept {
  const int32_t number = static_cast<int32_t>(leadingNumber(text.text()));
  defaultView_ = number == 0 ? kFirstView : number;
}

PiString PiUiKVL::getDefaultViewText() const noexcept {
  return PiString(std::to_string(static_cast<uint32_t>(defaultView_)));
}

void PiUiKVL::setOtherViewCmd(const PiString& otherViewCmd) noexcept { store(otherViewCmd_, otherViewCmd); }
PiString PiUiKVL::getOtherViewCmd() const noexcept { return otherViewCmd_; }
void PiUiKVL::setOtherViewMenu(const PiString& otherViewMenu) noexcept { store(otherViewMenu_, otherViewMenu); }
PiString PiUiKVL::getOtherViewMenu() const noexcept { return otherViewMenu_; }
void PiUiKVL::setEmulatorProfile(const PiString& emulatorProfile) noexcept { store(emulatorProfile_, emulatorProfile); }
PiString PiUiKVL::getEmulatorProfile() const noexcept { return emulatorProfile_; }
