// libtmquivw.so loaded and unloaded 1,000 times in one process leaves nothing behind (no open
// descriptor, no heap, the object itself gone after each dlclose), and works afterwards.
#include <dlfcn.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/desktop_folder.h"
#include "tests/support/test_files.h"

namespace {

size_t openDescriptors() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

size_t heapInUse() { return mallinfo2().uordblks; }

// One load and unload; false when the object could not be loaded or stayed loaded.
bool loadAndUnload() {
  void* module = dlopen(TMQ_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  if (dlclose(module) != 0) return false;
  void* stillThere = dlopen(TMQ_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD);
  if (stillThere) dlclose(stillThere);
  return stillThere == nullptr;
}

TEST(ModuleLoadPosix, ThousandLoadsAndUnloadsLeaveNothingBehindAndTheModuleStillWorks) {
  testsupport::TempDir folder;
  const std::string core = folder.file("tmqcore.ini");
  testsupport::writeTextFile(core, "[Settings]\r\n7=1\r\n17=1\r\n");
  ASSERT_EQ(setenv("TMQCORE_INI", core.c_str(), 1), 0);

  // The first cycles set up what the loader and the C library keep for the process.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(loadAndUnload()) << dlerror();
  const size_t descriptorsBefore = openDescriptors();
  const size_t heapBefore = heapInUse();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(loadAndUnload()) << "cycle " << i << ": " << dlerror();
  EXPECT_EQ(openDescriptors(), descriptorsBefore);
  // A few kilobytes of the loader's own bookkeeping may move; a leak per cycle is 1,000 times more.
  EXPECT_LT(heapInUse(), heapBefore + 16 * 1024) << "heap in use before: " << heapBefore;

  void* module = dlopen(TMQ_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto isOption7Enabled = reinterpret_cast<int32_t (*)()>(dlsym(module, "isOption7Enabled"));
  using CreateShortcut = uint32_t (*)(const char*, const char*, const char*, int32_t, const char*, const char*, int32_t,
                                      const char*, char*, char*);
  const auto createSystemShortcut = reinterpret_cast<CreateShortcut>(dlsym(module, "createSystemShortcut"));
  ASSERT_NE(isOption7Enabled, nullptr);
  ASSERT_NE(createSystemShortcut, nullptr);
  EXPECT_EQ(isOption7Enabled(), 1);
  testsupport::writeTextFile(core, "[Settings]\r\n7=0\r\n");
  EXPECT_EQ(isOption7Enabled(), 0);

  const std::string desktop = folder.file("Desktop");
  std::filesystem::create_directory(desktop);
  const testsupport::ScopedDesktopFolder desktopFolder(desktop);
  char name[64];
  char path[260];
  EXPECT_EQ(createSystemShortcut("Cycle", "ENV1", "SYS1", 3, "", "", 0, "", name, path), 0u);
  EXPECT_STREQ(name, "Cycle");
  EXPECT_EQ(std::string(path), desktop + "/Cycle.KVL");
  const std::string written = testsupport::readTextFile(desktop + "/Cycle.KVL");
  EXPECT_NE(written.find("SystemName=SYS1"), std::string::npos) << written;
  EXPECT_NE(written.find("DefaultView=3"), std::string::npos) << written;
  EXPECT_EQ(dlclose(module), 0);
}

}  // namespace
