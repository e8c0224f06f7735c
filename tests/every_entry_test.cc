// Every entry of the module called once through its number (on POSIX through the name that the
// .def gives the number), with the stand-ins configured: each number must lead to the entry that
// the callers' header gives it. Entries of one signature are told apart by what they answer or
// leave behind (the dialog at 24 is driven by the browse dialog's own tests).
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/desktop_folder.h"
#include "tests/support/emulator_fixture.h"
#include "tests/support/module_entries.h"
#include "tmquivw/tmquivw.h"

namespace {

constexpr int32_t kShowNormal = 1;

class EveryEntry : public testsupport::EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    desktop_ = temp().file("desktop");
    testsupport::makeFolder(desktop_);
    desktopFolder_ = std::make_unique<testsupport::ScopedDesktopFolder>(desktop_);
  }

  // The entry at `ordinal`, as a pointer of the given type.
  template <typename Entry>
  Entry entry(int ordinal) const {
    void* address = testsupport::moduleEntry(ordinal);
    EXPECT_NE(address, nullptr) << "ordinal " << ordinal;
    return reinterpret_cast<Entry>(address);
  }

  // A member at `ordinal` as a pointer to member: with this compiler's ABI, a non-virtual member
  // pointer is the function's address and an adjustment of 0.
  template <typename Member>
  Member member(int ordinal) const {
    struct {
      void* function;
      ptrdiff_t adjustment;
    } raw = {entry<void*>(ordinal), 0};
    static_assert(sizeof(Member) == sizeof raw, "a member pointer is a function and an adjustment");
    Member result;
    std::memcpy(&result, &raw, sizeof result);
    return result;
  }

  std::string desktop_;
  std::unique_ptr<testsupport::ScopedDesktopFolder> desktopFolder_;
};

TEST_F(EveryEntry, EmulatorQueriesAnswerAtTheirNumbers) {
  setCore("Settings", "17", "1");
  setCore("Settings", "7", "0");
  EXPECT_EQ(entry<int32_t (*)()>(14)(), 1) << "14: an emulator is available";
  EXPECT_EQ(entry<int32_t (*)()>(29)(), 0) << "29: option 7 is off";
  setCore("Settings", "7", "1");
  EXPECT_EQ(entry<int32_t (*)()>(29)(), 1) << "29: option 7 is on";

  char directory[260] = {};
  entry<void (*)(char*)>(32)(directory);
  EXPECT_EQ(std::string(directory), suiteEmulatorFolder()) << "32";

  char viewDirectory[260] = {};
  EXPECT_EQ(entry<int32_t (*)(const char*, char*)>(30)("EM", viewDirectory), 1) << "30";
  EXPECT_EQ(std::string(viewDirectory), suiteEmulatorFolder()) << "30";
}

TEST_F(EveryEntry, LaunchersWriteTheirOwnTraceLines) {
  entry<int32_t (*)(const char*, int32_t)>(17)("SYS17", kShowNormal);
  entry<int32_t (*)(const char*, const char*, int32_t)>(20)("tmqprobe.exe /x=%[Ss]", "SYS20", kShowNormal);
  entry<int32_t (*)(const char*, int32_t, const char*, const char*)>(31)("OT", kShowNormal, "SYS31",
                                                                         "tmqprobe.exe /y=%[Ss]");
  entry<int32_t (*)(const char*, const char*, int32_t)>(18)("SYS18", nullptr, kShowNormal);

  const std::vector<std::string> lines = traceLines();
  auto traced = [&](const std::string& fragment) {
    for (const std::string& line : lines)
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(traced("tmquivw\tstartNvg\ttmqunnav.exe\t/s=SYS17")) << "17";
  EXPECT_TRUE(traced("tmquivw\tstartOther\ttmqprobe.exe\t/x=SYS20")) << "20";
  EXPECT_TRUE(traced("tmquivw\tstartOther\ttmqprobe.exe\t/y=SYS31")) << "31 dispatches OT to startOther";
  const std::vector<testsupport::SessionStart> sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u) << "18 starts the session program";
  EXPECT_EQ(sessions[0].hostName, "SYS18");
  EXPECT_EQ(waitForLaunches(4).size(), 4u) << "17, 20, 31 and 18 each start a program";
}

TEST_F(EveryEntry, ShortcutCreationAtItsNumber) {
  using Create = uint32_t (*)(const char*, const char*, const char*, int32_t, const char*, const char*, int32_t,
                              const char*, char*, char*);
  char name[260] = {};
  char path[260] = {};
  EXPECT_EQ(entry<Create>(23)("Entry23", "ENV", "SYS23", 3, "cmd", "menu", 0, "prof", name, path), 0u);
  EXPECT_EQ(std::string(name), "Entry23");
  EXPECT_EQ(std::string(path), testsupport::joinPath(desktop_, "Entry23.KVL"));
  EXPECT_NE(testsupport::readTextFile(path).find("SystemName=SYS23"), std::string::npos);
}

TEST_F(EveryEntry, RecordMembersAtTheirNumbers) {
  using testsupport::callMember;
  using Setter = void (PiUiKVL::*)(const PiString&);
  using Getter = PiString (PiUiKVL::*)() const;

  alignas(PiUiKVL) unsigned char storage[sizeof(PiUiKVL)];
  alignas(PiUiKVL) unsigned char copyStorage[sizeof(PiUiKVL)];
  alignas(PiUiKVL) unsigned char otherStorage[sizeof(PiUiKVL)];
  const std::string file = temp().file("entries.KVL");

  const PiString filePath(file.c_str());
  callMember(entry<void*>(52), storage, &filePath);
  PiUiKVL& record = *std::launder(reinterpret_cast<PiUiKVL*>(storage));

  // 51 is the class's table of virtual operations: the object points into it (past the
  // offset-to-top and type-information slots), and its first slot is the destructor at 53.
  const char* table = entry<const char*>(51);
  ASSERT_NE(table, nullptr);
  void* const* objectTable = *reinterpret_cast<void* const* const*>(storage);
  EXPECT_EQ(reinterpret_cast<const char*>(objectTable), table + 2 * sizeof(void*));
  EXPECT_EQ(objectTable[0], entry<void*>(53));

  struct TextField {
    int setter;
    int getter;
    const char* key;
    const char* value;
  };
  const TextField fields[] = {
      {60, 61, "QRDALENV", "env-60"},       {62, 63, "SystemName", "SYS62"},   {68, 69, "OtherViewCmd", "cmd-68"},
      {70, 71, "OtherViewMenu", "menu-70"}, {74, 75, "T7KProfile", "prof-74"},
  };
  for (const TextField& field : fields) (record.*member<Setter>(field.setter))(PiString(field.value));
  (record.*member<void (PiUiKVL::*)(int32_t)>(64))(64);
  for (const TextField& field : fields)
    EXPECT_EQ((record.*member<Getter>(field.getter))().text(), std::string(field.value)) << field.getter;
  EXPECT_EQ((record.*member<int32_t (PiUiKVL::*)() const>(65))(), 64) << "65";
  EXPECT_EQ((record.*member<Getter>(67))().text(), std::string("64")) << "67";
  (record.*member<Setter>(66))(PiString("66"));
  EXPECT_EQ((record.*member<Getter>(67))().text(), std::string("66")) << "66";
  EXPECT_EQ((record.*member<Getter>(59))().text(), file) << "59";

  // 78 writes each value under its own key, so the file tells the setters apart.
  EXPECT_EQ((record.*member<uint32_t (PiUiKVL::*)() const>(78))(), 0u) << "78";
  const std::string content = testsupport::readTextFile(file);
  for (const TextField& field : fields)
    EXPECT_NE(content.find(std::string(field.key) + "=" + field.value), std::string::npos) << field.setter;
  EXPECT_EQ((record.*member<PiString (PiUiKVL::*)(const char*, const char*) const>(76))("SystemName", "none").text(),
            std::string("SYS62"))
      << "76";

  // 54 copies, 56 and 57 compare by path, 50 makes an empty record, 55 assigns, 58 sets the path
  // and 77 loads from it.
  callMember(entry<void*>(54), copyStorage, storage);
  PiUiKVL& copy = *std::launder(reinterpret_cast<PiUiKVL*>(copyStorage));
  EXPECT_EQ((copy.*member<Getter>(63))().text(), std::string("SYS62")) << "54";
  callMember(entry<void*>(50), otherStorage);
  PiUiKVL& other = *std::launder(reinterpret_cast<PiUiKVL*>(otherStorage));
  EXPECT_EQ((other.*member<Getter>(63))().text(), std::string()) << "50";
  EXPECT_EQ((other.*member<int32_t (PiUiKVL::*)() const>(65))(), 1) << "50";
  EXPECT_EQ((record.*member<int32_t (PiUiKVL::*)(const PiUiKVL&) const>(56))(copy), 1) << "56";
  EXPECT_EQ((record.*member<int32_t (PiUiKVL::*)(const PiUiKVL&) const>(57))(other), 1) << "57";
  (other.*member<PiUiKVL& (PiUiKVL::*)(const PiUiKVL&)>(55))(copy);
  EXPECT_EQ((other.*member<Getter>(71))().text(), std::string("menu-70")) << "55";
  (other.*member<Setter>(58))(PiString(temp().file("missing.KVL").c_str()));
  EXPECT_EQ((other.*member<uint32_t (PiUiKVL::*)()>(77))(), 2u) << "77 on a missing file";
  (other.*member<Setter>(58))(PiString(file.c_str()));
  EXPECT_EQ((other.*member<uint32_t (PiUiKVL::*)()>(77))(), 0u) << "77";
  EXPECT_EQ((other.*member<Getter>(61))().text(), std::string("env-60")) << "77";

  for (unsigned char* object : {storage, copyStorage, otherStorage}) callMember(entry<void*>(53), object);
}

}  // namespace
