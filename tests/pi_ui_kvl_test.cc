// PiUiKVL through the module's exports, constructed here on the stack as the suite's modules
// do: the attribute rules of its texts, copying and comparison, and its file as the platform's
// profile operations read and write it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/paths.h"
#include "tests/support/shortcut_records.h"
#include "tests/support/test_files.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::crlfLines;
using testsupport::expectSameValues;
using testsupport::expectText;
using testsupport::filledRecord;
using testsupport::kTextFields;
using testsupport::readTextFile;
using testsupport::TempDir;
using testsupport::TextField;
using testsupport::writeTextFile;

// The view starts at 1 rather than 0, and even an empty text has 1 as its second attribute, the
// same pair (0, 1) that a default PiString has.
TEST(ShortcutRecord, DefaultRecordHasEmptyTextsAndViewOne) {
  const PiUiKVL record;
  expectText(record.getFileName(), "", 0, 1);
  for (const TextField& field : kTextFields) expectText((record.*field.get)(), "", 0, 1);
  EXPECT_EQ(record.getDefaultView(), 1);
  expectText(record.getDefaultViewText(), "1", 0, 1);
}

// A text passed in as (5, 7) comes back as (5, 1), whether it arrives through the constructor or a
// setter. That is the rule of PiString assignment, not of its copy constructor, so a change from
// one to the other inside the record would show here.
TEST(ShortcutRecord, TextsKeepTheTextAndFirstAttributeAndAlwaysCarrySecondAttributeOne) {
  const PiString given("value", 5, 7);
  const PiUiKVL withPath(given);
  expectText(withPath.getFileName(), "value", 5, 1);

  PiUiKVL record;
  record.setFileName(given);
  expectText(record.getFileName(), "value", 5, 1);
  // The table pairs a key with pointers to its getter and setter, so one loop covers these texts;
  // the file name and the default view are not in it and need their own checks.
  for (const TextField& field : kTextFields) {
    SCOPED_TRACE(field.key);
    (record.*field.set)(given);
    expectText((record.*field.get)(), "value", 5, 1);
  }
  expectText(given, "value", 5, 7);  // the argument is left as it was

  // Texts the record makes itself are new values.
  record.setDefaultView(7);
  expectText(record.getDefaultViewText(), "7", 0, 1);
  expectText(record.readValue("QRDALENV", "fallback"), "fallback", 0, 1);
}

TEST(ShortcutRecord, CopyAndAssignmentCarryAllSevenFields) {
  const PiUiKVL source = filledRecord("C:\\x\\a.kvl");
  const PiUiKVL copy(source);
  expectSameValues(copy, source);

  // The target starts with a different path, attributes and view, so that a field the assignment
  // forgot would keep its old value and fail the comparison.
  PiUiKVL assigned(PiString("other", 3, 4));
  assigned.setDefaultView(5);
  assigned = source;
  expectSameValues(assigned, source);

  PiUiKVL self = filledRecord("C:\\x\\self.kvl");
  // An assignment that emptied its target before reading the source would lose the texts here,
  // where both are the same object.
  PiUiKVL& result = (self = self);
  EXPECT_EQ(&result, &self);
  expectSameValues(self, filledRecord("C:\\x\\self.kvl"));
}

// One pair of paths and the result expected of operator==, which gives 1 or 0 as an integer.
struct EqualityCase {
  const char* left;
  const char* right;
  // Whether the system name and default view match too. It is set against the expected result in
  // each case: equal paths come with different values and different paths with the same values, so
  // a comparison that looked at more than the path would fail.
  bool sameValues;
  int32_t equal;
};
const EqualityCase kEqualityCases[] = {
    {"C:\\Desk\\A.KVL", "c:\\desk\\a.kvl", false, 1},
    {"C:\\Desk\\A.KVL", "C:\\Desk\\A.KVL", false, 1},
    {"C:\\Desk\\A.KVL", "C:\\Desk\\B.KVL", true, 0},
    {"C:\\Desk\\A.KVL", "C:\\Desk\\.\\A.KVL", true, 0},  // not normalised
    {"A.KVL", "A.KVL ", true, 0},
    {"", "", false, 1},
    {"\xC4.kvl", "\xE4.kvl", true, 0},  // only ASCII letters match across case
};

TEST(ShortcutRecord, EqualityComparesThePathsAloneIgnoringAsciiCase) {
  for (const EqualityCase& c : kEqualityCases) {
    SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
    PiUiKVL left(PiString(c.left));
    PiUiKVL right(PiString(c.right));
    left.setSystemName(PiString("SYS1"));
    right.setSystemName(PiString(c.sameValues ? "SYS1" : "SYS2"));
    right.setDefaultView(c.sameValues ? 1 : 9);
    EXPECT_EQ(left == right, c.equal);
    // The two operators must be exact complements as the integers 0 and 1; another nonzero value
    // for true would fail.
    EXPECT_EQ(left != right, 1 - c.equal);
  }
}

TEST(ShortcutRecord, HeapRecordIsDestroyedThroughItsVirtualDestructor) {
  PiUiKVL* record = new PiUiKVL(filledRecord("heap"));
  EXPECT_STREQ(record->getFileName().text(), "heap");
  delete record;  // through the deleting destructor in the exported table
}

struct ViewTextCase {
  const char* text;
  int32_t view;
};
// Leading white space and one sign are accepted, and reading stops at the first character that is
// no digit. The number is kept modulo 2^32 as a signed value: 4294967295 is 2^32 - 1 and gives -1,
// 2147483648 is 2^31 and gives INT32_MIN. A result of 0 becomes 1, whether from "0", from
// 4294967296 wrapping to 0, or from a text without a number such as "- 4", where a blank follows
// the sign.
const ViewTextCase kViewTexts[] = {
    {"", 1},           {"0", 1},          {"abc", 1},     {"12abc", 12}, {"  7", 7},         {"+8", 8},
    {"-0", 1},         {"999", 999},      {"1000", 1000}, {"-5", -5},    {"4294967295", -1}, {"2147483648", INT32_MIN},
    {"4294967297", 1}, {"4294967296", 1}, {"\t\n 3x", 3}, {"- 4", 1},
};

TEST(ShortcutRecord, DefaultViewTextReadsTheLeadingNumberWrappingAt32BitsAndNeverZero) {
  for (const ViewTextCase& c : kViewTexts) {
    PiUiKVL record;
    // The view starts at a value no case expects, so a text without a number is seen to set 1 and
    // not merely to leave the old view alone.
    record.setDefaultView(77);
    record.setDefaultViewText(PiString(c.text));
    EXPECT_EQ(record.getDefaultView(), c.view) << "\"" << c.text << "\"";
  }
}

// GoogleTest builds a new fixture object for each test, so the temporary folder is not shared
// between tests, and a file name may be used again in another one.
class ShortcutFile : public ::testing::Test {
 protected:
  std::string file(const char* name) const { return temp_.file(name); }
  TempDir temp_;
};

TEST_F(ShortcutFile, SavingANewFileWritesTheSectionAndSixKeysInOrder) {
  const std::string path = file("new.KVL");
  PiUiKVL record{PiString(path.c_str())};
  // save gives 0 on success and otherwise a platform error code.
  EXPECT_EQ(record.save(), 0u);
  // Empty texts are written as keys with nothing after the equals sign rather than left out, and
  // the default view stands between the texts.
  EXPECT_EQ(readTextFile(path), crlfLines({"[QRDALSYSTEM]", "QRDALENV=", "SystemName=", "DefaultView=1",
                                           "OtherViewCmd=", "OtherViewMenu=", "T7KProfile="}));

  const std::string filledPath = file("filled.KVL");
  PiUiKVL filled = filledRecord(filledPath);
  EXPECT_EQ(filled.save(), 0u);
  EXPECT_EQ(readTextFile(filledPath),
            crlfLines({"[QRDALSYSTEM]", "QRDALENV=v-QRDALENV", "SystemName=v-SystemName", "DefaultView=42",
                       "OtherViewCmd=v-OtherViewCmd", "OtherViewMenu=v-OtherViewMenu", "T7KProfile=v-T7KProfile"}));
}

TEST_F(ShortcutFile, SavingAnExistingFileReplacesAndAddsItsKeysAndKeepsEverythingElse) {
  const std::string path = file("old.KVL");
  // The section and one key are there in another case, and a foreign key and section surround
  // them. save must find both whatever their case, keep their spelling in the file, and add the
  // missing keys at the end of this section, before [Last], instead of starting a second section.
  writeTextFile(path, crlfLines({"; a comment", "[Other]", "A=1", "[qrdalsystem]", "systemname=OLD", "Keep=yes",
                                 "[Last]", "B=2"}));
  PiUiKVL record{PiString(path.c_str())};
  record.setSystemName(PiString("NEW"));
  record.setEnvironment(PiString("ENV"));
  EXPECT_EQ(record.save(), 0u);
  EXPECT_EQ(readTextFile(path),
            crlfLines({"; a comment", "[Other]", "A=1", "[qrdalsystem]", "systemname=NEW", "Keep=yes", "QRDALENV=ENV",
                       "DefaultView=1", "OtherViewCmd=", "OtherViewMenu=", "T7KProfile=", "[Last]", "B=2"}));
}

TEST_F(ShortcutFile, LoadReadsEveryKeyWhateverTheCaseOfSectionAndKeys) {
  const std::string path = file("read.KVL");
  writeTextFile(path, crlfLines({"[qrdalSystem]", "qrdalenv=E1", "SYSTEMNAME=SYS1", "defaultview=12",
                                 "OtherViewCmd=prog.exe /s=%[Ss]", "OtherViewMenu=My view", "t7kprofile=C:\\P\\A.WS"}));
  // The path keeps its first attribute, 6, through load while its second is already 1; the texts
  // read from the file are new values and carry 0 and 1.
  PiUiKVL record{PiString(path.c_str(), 6, 9)};
  EXPECT_EQ(record.load(), 0u);
  expectText(record.getFileName(), path, 6, 1);
  expectText(record.getEnvironment(), "E1", 0, 1);
  expectText(record.getSystemName(), "SYS1", 0, 1);
  EXPECT_EQ(record.getDefaultView(), 12);
  expectText(record.getOtherViewCmd(), "prog.exe /s=%[Ss]", 0, 1);
  expectText(record.getOtherViewMenu(), "My view", 0, 1);
  expectText(record.getEmulatorProfile(), "C:\\P\\A.WS", 0, 1);
}

// A missing key counts as an empty value, and the view text follows the same reading rule as
// setDefaultViewText: 4294967291 is 2^32 - 5 and gives -5.
TEST_F(ShortcutFile, LoadGivesEmptyTextsForMissingKeysAndReadsTheDefaultViewAsTheRecordDoes) {
  const struct {
    const char* line;  // the DefaultView line, or none
    int32_t view;
  } cases[] = {{nullptr, 1},           {"DefaultView=", 1},       {"DefaultView=0", 1},
               {"DefaultView=abc", 1}, {"DefaultView=12abc", 12}, {"DefaultView=4294967291", -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(no DefaultView)");
    const std::string path = file("partial.KVL");
    std::vector<std::string> lines = {"[QRDALSYSTEM]", "SystemName=SYS1"};
    if (c.line) lines.push_back(c.line);
    writeTextFile(path, crlfLines(lines));
    // The record starts filled, with 42 as its view, so a field that load left untouched would
    // show as a stale value.
    PiUiKVL record = filledRecord(path);
    EXPECT_EQ(record.load(), 0u);
    EXPECT_EQ(record.getDefaultView(), c.view);
    EXPECT_STREQ(record.getSystemName().text(), "SYS1");
    EXPECT_STREQ(record.getEnvironment().text(), "");
    EXPECT_STREQ(record.getOtherViewCmd().text(), "");
    EXPECT_STREQ(record.getOtherViewMenu().text(), "");
    EXPECT_STREQ(record.getEmulatorProfile().text(), "");
  }
}

TEST_F(ShortcutFile, ReadsCutValuesAt511AndDropSurroundingBlanksAndOnePairOfQuotes) {
  const std::string path = file("long.KVL");
  const std::string longValue(600, 'v');
  // Blanks go first and then the quotes, so the system name loses its outer blanks and single
  // quotes but keeps the blank inside. A quote without a partner at the other end is part of the
  // value and stays.
  writeTextFile(path, crlfLines({"[QRDALSYSTEM]", "QRDALENV=" + longValue, "SystemName=  'SYS 1'  ",
                                 "OtherViewCmd=\"open", "OtherViewMenu=\"Menu\""}));
  PiUiKVL record{PiString(path.c_str())};
  EXPECT_EQ(record.load(), 0u);
  EXPECT_EQ(record.getEnvironment().text(), longValue.substr(0, 511));
  EXPECT_STREQ(record.getSystemName().text(), "SYS 1");
  EXPECT_STREQ(record.getOtherViewCmd().text(), "\"open");
  EXPECT_STREQ(record.getOtherViewMenu().text(), "Menu");
  // readValue has the same limit when called directly: 600 characters come back as 511. The
  // fallback is used only when the key is not found.
  expectText(record.readValue("QRDALENV", ""), longValue.substr(0, 511), 0, 1);
  expectText(record.readValue("Missing", "dflt"), "dflt", 0, 1);
}

// The view is written as an unsigned number, so -5 stands in the file as 4294967291, and reading
// wraps it back to -5. Zero is written as 0 but load turns it into 1, which makes it the one value
// that does not survive.
TEST_F(ShortcutFile, DefaultViewsRoundTripAsTheSame32BitValueExceptZero) {
  for (int32_t view : {0, 1, 999, 1000, 123456789, INT32_MAX, -1, -5, INT32_MIN}) {
    SCOPED_TRACE(view);
    const std::string path = file("view.KVL");
    PiUiKVL written{PiString(path.c_str())};
    written.setDefaultView(view);
    ASSERT_EQ(written.save(), 0u);
    // Index 3 is the DefaultView line, after the section and two keys. The file is kept between
    // rounds, and saving again replaces the line in place, so the index holds for later views too.
    EXPECT_EQ(testsupport::readLines(path)[3], "DefaultView=" + std::to_string(static_cast<uint32_t>(view)));
    PiUiKVL read{PiString(path.c_str())};
    EXPECT_EQ(read.load(), 0u);
    EXPECT_EQ(read.getDefaultView(), view == 0 ? 1 : view);
  }
}

TEST_F(ShortcutFile, LoadFromAMissingPathResetsTheWholeRecordAndGivesTwo) {
  const std::string missing = file("missing.KVL");
  // A filled record shows that load clears it completely, the path included, and does not merely
  // report the missing file. A caller that still needs the path must keep its own copy.
  PiUiKVL record = filledRecord(missing);
  EXPECT_EQ(record.load(), 2u);
  expectSameValues(record, PiUiKVL());
  // The path is now empty, which names nothing.
  EXPECT_EQ(record.load(), 2u);
  expectSameValues(record, PiUiKVL());
}

TEST_F(ShortcutFile, LoadFromAFileWithoutTheSectionGivesDefaultsAndZero) {
  const std::string other = file("other.KVL");
  writeTextFile(other, crlfLines({"[Elsewhere]", "SystemName=SYS1"}));
  PiUiKVL record = filledRecord(other);
  EXPECT_EQ(record.load(), 0u);
  // Only the path survives, with its first attribute of 11; the 0 given here as the second becomes
  // 1 in the constructor. Unlike a missing file, one without the section still counts as loaded.
  expectSameValues(record, PiUiKVL{PiString(other.c_str(), 11, 0)});
}

// Something there that the reads cannot use is not an empty file: a save after such a load
// would wipe it. A folder is the case on every platform (pi_ui_kvl_win_test holds a file held
// without sharing).
TEST_F(ShortcutFile, LoadOfAFolderFailsWithAccessDeniedAndKeepsTheRecord) {
  PiUiKVL record = filledRecord(temp_.path());
  EXPECT_EQ(record.load(), platform::kErrorAccessDenied);
  // Nothing may change on this failure, not even the path, in contrast to the full reset that a
  // missing file causes.
  expectSameValues(record, filledRecord(temp_.path()));
}

// A name without a folder is where the platform's profile operations read and write it (the
// Windows folder, or the working directory on POSIX), and load tests it there too.
TEST_F(ShortcutFile, ABareFileNameIsReadAndWrittenWhereTheProfileOperationsPutIt) {
  const std::string folder = testsupport::bareFileNameFolder();
  ASSERT_FALSE(folder.empty());
  // The folder for bare names lies outside the test's own, so the name borrows the last part of
  // the temporary path to keep clear of other files there.
  const std::string name = temp_.path().substr(temp_.path().find_last_of(testsupport::pathSeparator()) + 1) + ".KVL";
  const std::string placed = testsupport::joinPath(folder, name);
  writeTextFile(placed, crlfLines({"[QRDALSYSTEM]", "SystemName=PLACED"}));
  PiUiKVL read{PiString(name.c_str())};
  EXPECT_EQ(read.load(), 0u);
  EXPECT_STREQ(read.getSystemName().text(), "PLACED");
  // Removed before the save below, so that the value found afterwards can only come from that
  // save; TempDir does not clean this folder, hence the second removal at the end.
  testsupport::removeFile(placed);

  const PiUiKVL written = filledRecord(name);
  EXPECT_EQ(written.save(), 0u);
  EXPECT_EQ(testsupport::profileValue(placed, "QRDALSYSTEM", "SystemName"), "v-SystemName");
  testsupport::removeFile(placed);
}

// What save writes, load gives back exactly: a value that the read would trim (surrounding
// blanks, TABs and the other white space it drops, or one pair of enclosing quotes) is written in
// one more pair of double quotes; every other value as it stands.
TEST_F(ShortcutFile, EveryValueReadsBackAsItWasSaved) {
  // The value as set, and the text expected after the equals sign. A lone double quote is written
  // as three, and the read takes off the outer pair and leaves one. A value that opens with one
  // kind of quote and ends with another has no pair to lose, so it is written unchanged.
  const struct {
    const char* value;
    const char* written;
  } cases[] = {
      {"plain value", "plain value"},
      {"\"C:\\Program Files\\app.exe\" \"%[Ss]\"", "\"\"C:\\Program Files\\app.exe\" \"%[Ss]\"\""},
      {"  two  ", "\"  two  \""},
      {"'quoted'", "\"'quoted'\""},
      {"\"", "\"\"\""},
      {"\tlead", "\"\tlead\""},
      {"trail ", "\"trail \""},
      {"\vv\f", "\"\vv\f\""},
      {"end\x1a", "\"end\x1a\""},
      {"\"open", "\"open"},
      {"'mixed\"", "'mixed\""},
      {"in \"the\" middle", "in \"the\" middle"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string path = file("round.KVL");
    // Starting without the file puts the six keys in their fixed order, which makes index 4 below
    // the OtherViewCmd line.
    testsupport::removeFile(path);
    PiUiKVL written{PiString(path.c_str())};
    for (const TextField& field : kTextFields) (written.*field.set)(PiString(c.value));
    ASSERT_EQ(written.save(), 0u);
    EXPECT_EQ(testsupport::readLines(path).at(4), std::string("OtherViewCmd=") + c.written);
    PiUiKVL read{PiString(path.c_str())};
    EXPECT_EQ(read.load(), 0u);
    for (const TextField& field : kTextFields) EXPECT_STREQ((read.*field.get)().text(), c.value) << field.key;
  }
}

// A value the platform cannot store as it stands refuses the whole save before the first write,
// so that no half-written file is left: a line break, or 32,767 characters or more as written,
// whose key the write under Wine drops while it reports success.
TEST_F(ShortcutFile, SaveRefusesAValueItCannotWriteBeforeWritingAnyKey) {
  const std::string longest(32766, 'c');
  const struct {
    const TextField* field;
    std::string value;
  } cases[] = {
      {&kTextFields[0], "E\r\n"},
      {&kTextFields[3], "menu\n[Injected]"},
      {&kTextFields[4], "A.WS\rX=1"},
      {&kTextFields[2], longest + "c"},
      {&kTextFields[1], " " + std::string(32764, 's')},  // 32,767 with its enclosing quotes
      {&kTextFields[4], std::string(1 << 20, 'p')},
  };
  const std::string existingText = crlfLines({"[QRDALSYSTEM]", "SystemName=OLD"});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field->key) + " of " + std::to_string(c.value.size()));
    const std::string fresh = file("fresh.KVL");
    const std::string existing = file("existing.KVL");
    writeTextFile(existing, existingText);
    for (const std::string& path : {fresh, existing}) {
      PiUiKVL record = filledRecord(path);
      (record.*c.field->set)(PiString(c.value.c_str()));
      EXPECT_EQ(record.save(), platform::kErrorInvalidParameter);
    }
    EXPECT_FALSE(testsupport::fileExists(fresh)) << "nothing was written";
    EXPECT_EQ(readTextFile(existing), existingText);
  }
}

// Every value the platform stores is written as it stands, however long, into a new file and an
// existing one; load gives back its first 511 characters, and the keys behind it are intact.
TEST_F(ShortcutFile, SaveWritesLongValuesAsTheyStand) {
  const std::string longest(32766, 'c');
  const std::string quotedLongest = " " + std::string(32763, 'm');  // 32,766 with its quotes
  const std::string existing = file("existing.KVL");
  writeTextFile(existing, crlfLines({"[Other]", "Keep=1", "[QRDALSYSTEM]", "SystemName=OLD"}));
  for (const std::string& path : {file("fresh.KVL"), existing}) {
    SCOPED_TRACE(path);
    PiUiKVL record = filledRecord(path);
    record.setEnvironment(PiString(std::string(600, 'e').c_str()));
    record.setOtherViewCmd(PiString(longest.c_str()));
    record.setOtherViewMenu(PiString(quotedLongest.c_str()));
    ASSERT_EQ(record.save(), 0u);
    const std::vector<std::string> lines = testsupport::readLines(path);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OtherViewCmd=" + longest), lines.end()) << "written whole";
    PiUiKVL read{PiString(path.c_str())};
    EXPECT_EQ(read.load(), 0u);
    EXPECT_EQ(read.getEnvironment().text(), std::string(511, 'e'));
    EXPECT_EQ(read.getOtherViewCmd().text(), longest.substr(0, 511));
    // Cut before its closing quote, so the platform's read keeps the opening one or not.
    EXPECT_EQ(std::strlen(read.getOtherViewMenu().text()), 511u);
    EXPECT_STREQ(read.getEmulatorProfile().text(), "v-T7KProfile") << "the key behind the longest values";
    EXPECT_STREQ(read.getSystemName().text(), "v-SystemName");
  }
  EXPECT_EQ(testsupport::profileValue(existing, "Other", "Keep"), "1");
}

// A stored file holding values at the read's limit, some in the quotes that keep their blanks:
// whatever load gives back, a save after it takes, and the file then reads the same.
TEST_F(ShortcutFile, ALoadedRecordAlwaysSavesAgain) {
  const std::string path = file("stored.KVL");
  const std::string blankAndLetters = " " + std::string(510, 'a');
  writeTextFile(path, crlfLines({"[QRDALSYSTEM]", "QRDALENV=\"" + blankAndLetters + "\"",
                                 "SystemName=" + std::string(700, 's'), "OtherViewCmd='" + std::string(600, 'c') + "'",
                                 "OtherViewMenu=\"  \"", "T7KProfile=\"\"x\"\""}));
  PiUiKVL record{PiString(path.c_str())};
  ASSERT_EQ(record.load(), 0u);
  // Its blank kept by the quotes; where the read cuts it differs by a character (docs/linux.md).
  EXPECT_EQ(std::string(record.getEnvironment().text()).rfind(" aaa", 0), 0u);
  const PiUiKVL loaded = record;
  record.setSystemName(PiString("SYS1"));
  EXPECT_EQ(record.save(), 0u);
  PiUiKVL read{PiString(path.c_str())};
  ASSERT_EQ(read.load(), 0u);
  EXPECT_STREQ(read.getSystemName().text(), "SYS1");
  EXPECT_STREQ(read.getEnvironment().text(), loaded.getEnvironment().text());
  EXPECT_STREQ(read.getOtherViewCmd().text(), loaded.getOtherViewCmd().text());
  EXPECT_STREQ(read.getOtherViewMenu().text(), loaded.getOtherViewMenu().text());
  EXPECT_STREQ(read.getEmulatorProfile().text(), loaded.getEmulatorProfile().text());
}

// A path the profile operations would resolve to more than 259 characters names nothing; a bare
// name counts with the folder it is looked for in.
TEST_F(ShortcutFile, APathLongerThanThePlatformTakesNamesNothing) {
  const std::string bareFolder = testsupport::bareFileNameFolder();
  ASSERT_FALSE(bareFolder.empty());
  const std::string folder = temp_.path() + testsupport::pathSeparator();
  // The filler is sized so that the folder, the filler and the four characters of the extension
  // make 260; the bare name below also counts the separator that joins it to its folder.
  const std::string fullOf260 = folder + std::string(260 - folder.size() - 4, 'f') + ".KVL";
  const std::string bareOf260 = std::string(260 - bareFolder.size() - 1 - 4, 'b') + ".KVL";
  // A leftover from an earlier run would make the check after the loop fail although nothing was
  // written.
  testsupport::removeFile(testsupport::joinPath(bareFolder, bareOf260));
  for (const std::string& path : {fullOf260, bareOf260, std::string(600, 'b'), std::string(65536, 'b')}) {
    SCOPED_TRACE(path.size());
    PiUiKVL record = filledRecord(path);
    // save and readValue come before load because load empties the path, after which they would no
    // longer be testing the long one.
    EXPECT_EQ(record.save(), platform::kErrorFilenameExceedsRange);
    expectText(record.readValue("SystemName", "dflt"), "dflt", 0, 1);
    EXPECT_EQ(record.load(), 2u);
    expectSameValues(record, PiUiKVL());
  }
  EXPECT_FALSE(testsupport::fileExists(testsupport::joinPath(bareFolder, bareOf260)));

  // Drops the first character after the folder, which gives 259, the longest path that is
  // accepted.
  const std::string fullOf259 = fullOf260.substr(0, folder.size()) + fullOf260.substr(folder.size() + 1);
  PiUiKVL fits = filledRecord(fullOf259);
  EXPECT_EQ(fits.save(), 0u);
  EXPECT_STREQ(fits.readValue("SystemName", "").text(), "v-SystemName");
  EXPECT_EQ(fits.load(), 0u);
  EXPECT_STREQ(fits.getSystemName().text(), "v-SystemName");
}

// A default longer than the read's buffer comes back cut as a value in the file would, whether
// the file, the key or the whole path is missing.
TEST_F(ShortcutFile, ALongDefaultIsCutToItsFirst511Characters) {
  const std::string path = file("defaults.KVL");
  // The file must be there with its section for the first record, so that only the key is missing;
  // the second record has no file and the third names a device.
  ASSERT_EQ(filledRecord(path).save(), 0u);
  const PiUiKVL records[] = {PiUiKVL{PiString(path.c_str())}, PiUiKVL{PiString(file("missing.KVL").c_str())},
                             PiUiKVL{PiString(file("NUL").c_str())}};
  // 511 and 512 stand on either side of the cut; the larger sizes check that a far longer fallback
  // is cut at the same place.
  for (size_t length : {size_t{1}, size_t{511}, size_t{512}, size_t{32767}, size_t{1} << 20}) {
    SCOPED_TRACE(length);
    const std::string fallback(length, 'd');
    for (const PiUiKVL& record : records)
      expectText(record.readValue("Missing", fallback.c_str()), fallback.substr(0, 511), 0, 1);
  }
}

// A path whose last part is a device names no file where the platform has such devices
// (Windows): nothing is written, and it reads as a missing file. Elsewhere (POSIX) the same names
// are plain files, saved and loaded as any other.
TEST_F(ShortcutFile, APathNamingADeviceIsRefusedWhereThePlatformHasDevices) {
  const std::string folder = temp_.path() + testsupport::pathSeparator();
  const std::vector<std::string> devicePaths = {folder + "aux.KVL",     folder + "Con",     folder + "nul .txt",
                                                folder + "LPT\xb9.KVL", folder + "conout$", folder + "foo:con.kvl"};
  for (const std::string& path : devicePaths) {
    SCOPED_TRACE(path);
    PiUiKVL record = filledRecord(path);
    if (platform::kDeviceNamesReserved) {
      EXPECT_EQ(record.save(), platform::kErrorInvalidName);
      expectText(record.readValue("SystemName", "dflt"), "dflt", 0, 1);
      EXPECT_EQ(record.load(), 2u);
      expectSameValues(record, PiUiKVL());
    } else {
      EXPECT_EQ(record.save(), 0u);
      expectText(record.readValue("SystemName", "dflt"), "v-SystemName", 0, 1);
      PiUiKVL read{PiString(path.c_str())};
      EXPECT_EQ(read.load(), 0u);
      EXPECT_STREQ(read.getEmulatorProfile().text(), "v-T7KProfile");
    }
  }
  if (platform::kDeviceNamesReserved) {
    for (const std::string& path : {std::string("NUL"), std::string("COM1"), folder + "x/prn.a.b"}) {
      SCOPED_TRACE(path);
      EXPECT_EQ(filledRecord(path).save(), platform::kErrorInvalidName);
    }
    EXPECT_TRUE(testsupport::folderEntries(temp_.path()).empty());
  } else {
    EXPECT_EQ(testsupport::folderEntries(temp_.path()).size(), devicePaths.size());
  }
  // Names that only look like devices are files.
  for (const char* name : {"NULL.KVL", "a.CON", "COM0", "LPT10.KVL", "xaux"}) {
    const PiUiKVL record = filledRecord(file(name));
    EXPECT_EQ(record.save(), 0u) << name;
    EXPECT_STREQ(record.readValue("SystemName", "").text(), "v-SystemName") << name;
  }
}

// A missing folder on the way and a folder standing at the path itself give different errors. An
// empty path fails with access denied on save, whereas load treats it as a missing file and gives
// 2.
TEST_F(ShortcutFile, SaveGivesThePlatformErrorOfTheFailedWrite) {
  const struct {
    std::string path;
    uint32_t error;
  } cases[] = {{file("no-such-folder/a.KVL"), platform::kErrorPathNotFound},
               {temp_.path(), platform::kErrorAccessDenied},
               {"", platform::kErrorAccessDenied}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    PiUiKVL record{PiString(c.path.c_str())};
    EXPECT_EQ(record.save(), c.error);
  }
}

}  // namespace
