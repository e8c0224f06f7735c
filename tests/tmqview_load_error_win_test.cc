// tmqview's one line when the module does not load names the loader's own error: its number and
// the system's text for it, as LoadLibrary left them, not what a later call left behind.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"
#include "tests/support/tmqview_run.h"

namespace {

std::string systemText(DWORD error) {
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

TEST(TmqviewLoadError, NamesTheLoadersCodeAndText) {
  const testsupport::TempDir alone;
  ASSERT_TRUE(testsupport::copyFile(testsupport::joinPath(testsupport::executableFolder(), "tmqview.exe"),
                                    alone.file("tmqview.exe")));
  testsupport::TmqviewPlace place;
  place.folder = alone.path();
  // The module is missing; then it is there without the suite's libraries it imports. The
  // loader gives "module not found" for both.
  const std::string expected =
      "tmqview: cannot load tmquivw.dll: " + systemText(ERROR_MOD_NOT_FOUND) + " (error 126)\r\n";
  ASSERT_GT(expected.size(), 48u) << "no system text for 126";
  const testsupport::TmqviewRun missing = testsupport::runTmqview("emulator-info", place);
  EXPECT_EQ(missing.exitCode, 3u);
  EXPECT_EQ(missing.errors, expected);

  ASSERT_TRUE(testsupport::copyFile(testsupport::joinPath(testsupport::executableFolder(), "tmquivw.dll"),
                                    alone.file("tmquivw.dll")));
  const testsupport::TmqviewRun withoutLibraries = testsupport::runTmqview("emulator-info", place);
  EXPECT_EQ(withoutLibraries.exitCode, 3u);
  EXPECT_EQ(withoutLibraries.errors, expected);
}

}  // namespace
