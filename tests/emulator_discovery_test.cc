// isEmulatorAvailable, getEmulatorDirectory, getViewDirectory and isOption7Enabled through their
// ordinals, with the core stand-in's settings and the emulator's records in the platform's
// registry (on POSIX the test program's registry file).
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/emulator_fixture.h"
#include "tests/support/pattern_buffer.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::joinPath;
using testsupport::kInstallationDirectoryKey;
using testsupport::kRegistryBinary;
using testsupport::kRegistryText;
using testsupport::kVersionNumberKey;
using testsupport::pathSeparator;
using testsupport::PatternBuffer;

// Puts the core settings and the registry into one state after another and checks that the four
// functions agree about where the emulator is. A test sets its state, calls the functions and
// compares their answers with what they wrote into a pattern-filled buffer, so that an untouched
// buffer can be told from an empty answer. Setting 17 at 1 leads to the install directory's
// folder, and the other values tried lead to the registry. State set in one loop turn lasts into
// the next, so the loops set or remove what they depend on before they call.
class EmulatorDiscovery : public testsupport::EmulatorTest {
 protected:
  // The directory that getEmulatorDirectory writes, or nothing when it leaves the buffer as it was.
  std::optional<std::string> emulatorDirectory() const {
    PatternBuffer buffer;
    getEmulatorDirectory(buffer.bytes);
    // An empty directory writes a lone terminator and comes back as "", not as nothing; the table
    // row with an empty directory text depends on the difference.
    if (buffer.untouched()) return std::nullopt;
    // A path takes up to 259 characters and its terminator, 260 bytes. The checks are EXPECT
    // because a failing ASSERT returns without a value, which this function cannot do.
    EXPECT_LT(std::strlen(buffer.bytes), 260u);
    // For a 259-character path this looks at index 260, so the buffer must reach past the 260
    // bytes that the callee may fill.
    EXPECT_EQ(buffer.bytes[std::strlen(buffer.bytes) + 1], PatternBuffer::kPattern) << "written past the terminator";
    return buffer.text();
  }
};

TEST_F(EmulatorDiscovery, TheSuitesOwnEmulatorIsTheInstallDirectorysEmulatorFolder) {
  EXPECT_EQ(isEmulatorAvailable(), 1) << "setting 17 alone decides; nothing is registered";
  EXPECT_EQ(emulatorDirectory(), joinPath(suiteFolder(), "Emulator"));
  PatternBuffer view;
  EXPECT_EQ(getViewDirectory("EM", view.bytes), 1);
  EXPECT_EQ(view.text(), joinPath(suiteFolder(), "Emulator"));

  const std::string endingInASeparator = suiteFolder() + pathSeparator();
  setCore("Directories", "Install", endingInASeparator.c_str());
  EXPECT_EQ(emulatorDirectory(), joinPath(endingInASeparator, "Emulator")) << "the separator goes in all the same";
}

TEST_F(EmulatorDiscovery, TheSuiteBranchWithoutAnInstallDirectoryFindsNoDirectory) {
  setCore("Directories", "Install", nullptr);
  // Availability does not look at the install directory, so a caller can be told 1 and still get
  // no path.
  EXPECT_EQ(isEmulatorAvailable(), 1);
  EXPECT_EQ(emulatorDirectory(), std::nullopt);
  PatternBuffer view;
  EXPECT_EQ(getViewDirectory("EM", view.bytes), 0);
  EXPECT_TRUE(view.untouched());
}

TEST_F(EmulatorDiscovery, ASuitePathThatWouldNotFitCountsAsNotFound) {
  // 250 characters, the separator and "Emulator" fill 259 bytes and the terminator; one more
  // does not fit.
  const std::string fits = joinPath(temp().path(), std::string(250 - temp().path().size() - 1, 'i'));
  // The subtraction above is unsigned: a temporary path over 249 characters would wrap it to a
  // huge count, and the string could not be built.
  ASSERT_EQ(fits.size(), 250u);
  setCore("Directories", "Install", fits.c_str());
  EXPECT_EQ(emulatorDirectory(), joinPath(fits, "Emulator"));
  setCore("Directories", "Install", (fits + "i").c_str());
  EXPECT_EQ(emulatorDirectory(), std::nullopt);
  EXPECT_EQ(isEmulatorAvailable(), 1);
}

struct RegistryCase {
  const char* name;
  bool directoryKey;
  std::string directoryData;  // bytes stored; empty with the key present: no default value
  bool versionKey;
  std::string versionData;
  // Also decides what an empty directoryData means: kRegistryBinary stores a value of size 0,
  // kRegistryText stores no value.
  uint32_t directoryType;
  // Expected:
  int available;
  std::optional<std::string> directory;
};

// A text value's bytes: the text and its terminator.
std::string sz(const std::string& text) { return testsupport::registryText(text); }

// Must stand before the table that copies it, because such objects of one file are initialized in
// the order of their definitions.
const std::string kLongest(259, 'd');

// Only the first two characters of the version count, and they must give 55 to 59: "570" reads as
// 57, " 57" as 5. A text that overruns its buffer is refused, not cut, so "57" with 30 zeros
// behind it fails although it begins well. A missing terminator is tolerated while the text leaves
// room for one: the 6 bytes of C:\Emu pass, 260 bytes do not.
const RegistryCase kRegistryCases[] = {
    {"version 57", true, sz("C:\\Emu"), true, sz("57"), kRegistryText, 1, "C:\\Emu"},
    {"version 55", true, sz("C:\\Emu"), true, sz("55"), kRegistryText, 1, "C:\\Emu"},
    {"version 59", true, sz("C:\\Emu"), true, sz("59"), kRegistryText, 1, "C:\\Emu"},
    {"version 570 counts as 57", true, sz("C:\\Emu"), true, sz("570"), kRegistryText, 1, "C:\\Emu"},
    {"version 5.7 counts as 5", true, sz("C:\\Emu"), true, sz("5.7"), kRegistryText, 0, std::nullopt},
    {"version 54", true, sz("C:\\Emu"), true, sz("54"), kRegistryText, 0, std::nullopt},
    {"version 60", true, sz("C:\\Emu"), true, sz("60"), kRegistryText, 0, std::nullopt},
    {"version with a leading blank reads as 5", true, sz("C:\\Emu"), true, sz(" 57"), kRegistryText, 0, std::nullopt},
    {"version stored without a terminator", true, sz("C:\\Emu"), true, "58", kRegistryText, 1, "C:\\Emu"},
    {"version of one character", true, sz("C:\\Emu"), true, "5", kRegistryText, 0, std::nullopt},
    {"version too long for its buffer", true, sz("C:\\Emu"), true, sz("57" + std::string(30, '0')), kRegistryText, 0,
     std::nullopt},
    {"no version value", true, sz("C:\\Emu"), true, "", kRegistryText, 0, std::nullopt},
    {"no version key", true, sz("C:\\Emu"), false, "", kRegistryText, 0, std::nullopt},
    {"no directory value", true, "", true, sz("57"), kRegistryText, 0, std::nullopt},
    {"no directory key", false, "", true, sz("57"), kRegistryText, 0, std::nullopt},
    {"directory of data size 0", true, std::string(), true, sz("57"), kRegistryBinary, 0, std::nullopt},
    {"empty directory text", true, sz(""), true, sz("57"), kRegistryText, 1, ""},
    {"directory used exactly as stored", true, sz("c:\\emu dir\\"), true, sz("56"), kRegistryText, 1, "c:\\emu dir\\"},
    {"directory of 259 characters", true, sz(kLongest), true, sz("57"), kRegistryText, 1, kLongest},
    {"directory filling the buffer without a terminator", true, std::string(260, 'd'), true, sz("57"), kRegistryBinary,
     0, std::nullopt},
    {"directory stored without a terminator", true, "C:\\Emu", true, sz("57"), kRegistryBinary, 1, "C:\\Emu"},
    {"directory too long for its buffer", true, sz(std::string(300, 'd')), true, sz("57"), kRegistryText, 0,
     std::nullopt},
};

TEST_F(EmulatorDiscovery, TheRegisteredEmulatorNeedsItsDirectoryAndASupportedVersion) {
  // The whole table runs once for each of these values, since the registry decides whenever
  // setting 17 is not 1, unreadable included.
  for (const char* setting17 : {"0", "2", static_cast<const char*>(nullptr)}) {
    setCore("Settings", "17", setting17);
    for (const RegistryCase& c : kRegistryCases) {
      SCOPED_TRACE(std::string(c.name) + ", setting 17 " + (setting17 ? setting17 : "unreadable"));
      // Rows without a key would otherwise find the one that an earlier row created.
      removeRegistryKey(kInstallationDirectoryKey);
      removeRegistryKey(kVersionNumberKey);
      if (c.directoryKey) {
        createRegistryKey(kInstallationDirectoryKey);
        if (!c.directoryData.empty() || c.directoryType == kRegistryBinary)
          setRegistryDefault(kInstallationDirectoryKey, c.directoryData, c.directoryType);
      }
      if (c.versionKey) {
        createRegistryKey(kVersionNumberKey);
        if (!c.versionData.empty()) setRegistryDefault(kVersionNumberKey, c.versionData);
      }
      EXPECT_EQ(isEmulatorAvailable(), c.available);
      EXPECT_EQ(emulatorDirectory(), c.directory);
      PatternBuffer view;
      // The row with an empty directory text separates the functions: the emulator counts as
      // available and "" is written, but getViewDirectory answers 0 and leaves its buffer alone.
      const bool viewFound = c.directory && !c.directory->empty();
      EXPECT_EQ(getViewDirectory("EM", view.bytes), viewFound ? 1 : 0);
      if (viewFound)
        EXPECT_EQ(view.text(), *c.directory);
      else
        EXPECT_TRUE(view.untouched());
    }
  }
}

TEST_F(EmulatorDiscovery, OnlyTheExactViewCodeEmHasADirectory) {
  // The fixture's own emulator is in place, so "EM" would be answered here and a 0 comes from the
  // code alone.
  for (const char* code : {"em", "Em", "EMU", "EM ", " EM", "E", "", "OT"}) {
    PatternBuffer view;
    EXPECT_EQ(getViewDirectory(code, view.bytes), 0) << "\"" << code << "\"";
    EXPECT_TRUE(view.untouched()) << "\"" << code << "\"";
  }
}

TEST_F(EmulatorDiscovery, NullBuffersAreNeverWritten) {
  getEmulatorDirectory(nullptr);
  EXPECT_EQ(getViewDirectory("EM", nullptr), 0);
  EXPECT_EQ(getViewDirectory(nullptr, nullptr), 0);
}

TEST_F(EmulatorDiscovery, OptionSevenIsOnOnlyForTheValueOne) {
  struct Case {
    const char* value;
    int32_t enabled;
  } cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"-1", 0}, {nullptr, 0}};
  // The setting is compared with 1 and not tested for being non-zero, so "2" and "-1" count as
  // off.
  for (const Case& c : cases) {
    setCore("Settings", "7", c.value);
    EXPECT_EQ(isOption7Enabled(), c.enabled) << (c.value ? c.value : "unreadable");
  }
}

}  // namespace
