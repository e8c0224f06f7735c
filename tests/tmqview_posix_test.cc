// What tmqview does on Linux only: the call a launch made is echoed with each text quoted for sh,
// the help names the Linux sources of what the module reads, and bytes that are not UTF-8 are
// shown as a terminal that takes bytes would read them.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/standin_fixture.h"
#include "tests/support/test_files.h"
#include "tests/support/tmqview_run.h"

namespace {

// RFC 4648 base64, padded, as tmqview writes it.
std::string decodeBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<uint32_t>(digits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return bytes;
}

// Standard output of `command` run by sh -c.
std::string shellOutput(const std::string& command) {
  std::string output;
  FILE* shell = popen(command.c_str(), "r");
  if (!shell) return output;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, shell)) > 0;) output.append(chunk, got);
  pclose(shell);
  return output;
}

// Each help names what Linux has: the XDG desktop folder, programs without ".exe".
TEST(TmqviewPosix, HelpNamesLinuxSources) {
  std::string all;
  for (const char* arguments : {"--help", "nvg --help", "other --help", "open --help", "emulator --help",
                                "emulator-info --help", "shortcut --help", "browse --help"})
    all += testsupport::runTmqview(arguments).output;
  EXPECT_NE(testsupport::runTmqview("shortcut new --help").output.find("user-dirs.dirs"), std::string::npos);
  for (const char* windowsOnly : {".exe", ".dll", "Shell Folders", "HKCU"})
    EXPECT_EQ(all.find(windowsOnly), std::string::npos) << windowsOnly << " in:\n" << all;
}

// A byte that is no part of a UTF-8 sequence is a C1 control to a terminal that takes bytes
// when it is 0x80 to 0x9f. In JSON such a text is an object: U+FFFD in its "text", and all its
// bytes in "base64", so that a path read back is the path written.
TEST(TmqviewPosix, BytesThatAreNotUtf8) {
  const testsupport::TempDir temp;
  const std::string path = temp.file("bytes.KVL");
  testsupport::writeTextFile(path,
                             testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=bytes\x9b\x81 \xa0\xff \xc3\xa9"}));
  const testsupport::TmqviewRun run = testsupport::runTmqview("shortcut show \"" + path + "\"");
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  EXPECT_NE(run.output.find("\nSystemName: bytes\\x9b\\x81 \xa0\xff \xc3\xa9\n"), std::string::npos) << run.output;
  const testsupport::TmqviewRun json = testsupport::runTmqview("--json shortcut show \"" + path + "\"");
  const nlohmann::json shown = nlohmann::json::parse(json.output);
  EXPECT_EQ(shown["SystemName"],
            (nlohmann::json{{"text", "bytes\xef\xbf\xbd\xef\xbf\xbd \xef\xbf\xbd\xef\xbf\xbd \xc3\xa9"},
                            {"base64", "Ynl0ZXObgSCg/yDDqQ=="}}))
      << json.output;
  EXPECT_EQ(shown["QRDALENV"], "") << "a text that is UTF-8 stays a string";

  // A shortcut made under a name that is no UTF-8: its path, as JSON gives it back, is the file.
  const testsupport::ScopedEnvironment configuration("XDG_CONFIG_HOME", temp.file("config"));
  testsupport::makeFolder(temp.file("config"));
  testsupport::makeFolder(temp.file("desktop"));
  testsupport::writeTextFile(temp.file("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + temp.file("desktop") + "\"\n");
  const testsupport::TmqviewRun created = testsupport::runTmqview("--json shortcut new \"caf\xe9\"");
  ASSERT_EQ(created.exitCode, 0u) << created.errors;
  const nlohmann::json result = nlohmann::json::parse(created.output);
  ASSERT_TRUE(result["path"].is_object()) << created.output;
  EXPECT_EQ(decodeBase64(result["path"]["base64"]), temp.file("desktop/caf\xe9.KVL")) << created.output;
}

// The module gives 1 for every dialog that chose nothing; tmqview tells apart what it can see.
TEST(TmqviewPosix, BrowseSaysWhyNothingWasChosen) {
  const testsupport::TempDir temp;
  const std::string cancelling = temp.file("cancels/zenity");
  testsupport::makeFolder(temp.file("cancels"));
  testsupport::makeFolder(temp.file("empty"));
  testsupport::writeTextFile(cancelling, "#!/bin/sh\nexit 1\n");
  ASSERT_EQ(chmod(cancelling.c_str(), 0755), 0);
  const struct {
    const char* display;
    std::string path;
    const char* reason;
  } cases[] = {{"", temp.file("cancels"), "no display"},
               {":1", temp.file("empty"), "no zenity on PATH"},
               {":1", temp.file("cancels"), "cancelled"}};
  for (const auto& c : cases) {
    const testsupport::ScopedEnvironment display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", nullptr),
        path("PATH", c.path);
    const testsupport::TmqviewRun run = testsupport::runTmqview("browse");
    EXPECT_EQ(run.exitCode, 1u) << c.reason;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.compare(0, 20, "nothing was chosen: "), 0) << run.errors;
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.reason << ": " << run.errors;
  }
}

// Pasted back into a shell, the echoed argument arrives as it was given, whatever shell syntax it
// holds, and runs nothing.
class TmqviewShell : public testsupport::StandInTest {};

TEST_F(TmqviewShell, TheEchoedCallPastesBackIntoSh) {
  const testsupport::ScopedEnvironment program(
      "TMQ_TEST_TMQVIEW", testsupport::joinPath(testsupport::executableFolder(), "tmqview").c_str());
  const char* const values[] = {"$HOME",
                                "`echo ran`",
                                "$(echo ran) ${HOME}",
                                "it's",
                                "say \"hi\"",
                                "C:\\dir\\",
                                "back\\\\slash\\n",
                                "two\nlines\n\n",
                                "tab\there!",
                                "'",
                                "-starts-dash",
                                "\x01\x7f",
                                ""};
  for (const std::string value : values) {
    const testsupport::ScopedEnvironment given("TMQ_TEST_VALUE", value.c_str());
    const std::string output = shellOutput("exec \"$TMQ_TEST_TMQVIEW\" nvg -- \"$TMQ_TEST_VALUE\"");
    const std::string prefix = "asked: startNvg(", suffix = ", 1)\n";
    const size_t start = output.find(prefix);
    const size_t end = output.find(suffix, start);
    ASSERT_TRUE(start == 0 && end != std::string::npos) << output;
    const std::string echoed = output.substr(prefix.size(), end - prefix.size());
    EXPECT_EQ(echoed.find('\n'), std::string::npos) << "the call stays one line: " << echoed;
    EXPECT_EQ(shellOutput("printf '%s' " + echoed), value) << "echoed as " << echoed;
  }
}

}  // namespace
