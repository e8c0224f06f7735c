// The registry on Linux: values looked up in a registry editor's export (platform/posix/registry_file.h)
// and read through platform/registry.h from the files where an administrator installs them, with
// the buffer limits and failures of RegQueryValueExA.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/registry_file.h"
#include "platform/registry.h"
#include "tests/support/mapped_bytes_posix.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;

// The header also settles how the hex form of a text is decoded: under this one hex(1), hex(2) and
// hex(7) hold UTF-16, while under REGEDIT4 they hold 8-bit characters.
constexpr const char* kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
// Carries no root name, since findRegistryFileValue takes the root as a separate argument; the
// files in the tests spell the same key with HKEY_LOCAL_MACHINE in front.
constexpr const char* kKey = "Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory";

// "key missing", "value missing", or the value's type and its bytes (\xNN for the others).
std::string lookUp(const std::string& file, const char* key = kKey, const char* name = nullptr,
                   RegistryRoot root = RegistryRoot::LocalMachine) {
  // A null name asks for the key's default value, the one a file writes as @.
  const platform::RegistryFileLookup found = platform::findRegistryFileValue(file, root, key, name);
  // The key is judged before the value, so that a key that exists without the value gives a
  // different answer from no key at all. A value reported without its key breaks the lookup's
  // contract and fails the test here.
  if (!found.keyFound) {
    EXPECT_FALSE(found.value) << "a value of a key that is not there";
    return "key missing";
  }
  if (!found.value) return "value missing";
  // The type number leads, so one string comparison checks type, bytes and terminator: a REG_SZ of
  // "p" becomes 1:p\x00. A backslash in the data is printed as it stands, not doubled.
  std::string text = std::to_string(found.value->type) + ":";
  for (const char c : found.value->data) {
    // Where char is signed, a byte such as 0xff would be negative and print as ffffffff; the cast
    // keeps it at two digits.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    }
  }
  return text;
}

// Gives little-endian UTF-16 with its byte order mark. Each char becomes the low byte of a unit
// whose high byte is zero, so characters up to U+00FF work: the byte E9 becomes E9 00, which is
// U+00E9.
std::string utf16(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// Texts come back as UTF-8 with their terminating zero, whether quoted or in hex. The units 43,00
// 3a,00 e9,00 00,00 become C, a colon, the two bytes c3 a9 and a zero. Binary data gets no
// terminator, so an empty hex: has no bytes at all.
TEST(RegistryFile, ReadsEachKindOfValue) {
  // The line end is part of the string, so value lines can follow directly; the case on line ends
  // cuts these two characters off to put a lone CR there.
  const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory]\r\n";
  const struct {
    const char* what;
    std::string file;
    // A null name and an empty one both mean the default value, and other names match in any case.
    const char* name;
    // Written as lookUp prints it. A dword is stored low byte first, so 00000039 is the bytes 39
    // 00 00 00, and 0x39 prints as the character 9.
    const char* expected;
  } cases[] = {
      {"default value", key + "@=\"C:\\\\Emu\"\r\n", nullptr, "1:C:\\Emu\\x00"},
      {"an empty name is the default", key + "\"\"=\"x\"\r\n", "", "1:x\\x00"},
      {"escaped quote, other escapes as they stand", key + "@=\"a\\\"b\\nc\"\r\n", nullptr, "1:a\"b\\nc\\x00"},
      {"empty text", key + "@=\"\"\r\n", nullptr, "1:\\x00"},
      {"named, any case", key + "\"Path\"=\"p\"\r\n", "PATH", "1:p\\x00"},
      {"a name with escapes", key + "\"a\\\"b\"=\"v\"\r\n", "a\"b", "1:v\\x00"},
      {"blanks around =", key + "@ =  \"v\"  \r\n", nullptr, "1:v\\x00"},
      {"dword", key + "@=dword:00000039\r\n", nullptr, "4:9\\x00\\x00\\x00"},
      {"short dword", key + "@=dword:1a\r\n", nullptr, "4:\\x1a\\x00\\x00\\x00"},
      {"binary", key + "@=hex:00,ff,41\r\n", nullptr, "3:\\x00\\xffA"},
      {"empty binary", key + "@=hex:\r\n", nullptr, "3:"},
      {"expandable text in UTF-16", key + "@=hex(2):43,00,3a,00,e9,00,00,00\r\n", nullptr, "2:C:\\xc3\\xa9\\x00"},
      {"continued over lines", key + "@=hex(1):43,00,\\\r\n  3a,00,\\\r\n  00,00\r\n\"Next\"=\"n\"\r\n", nullptr,
       "1:C:\\x00"},
      {"a line after a continuation", key + "@=hex:01,\\\r\n  02\r\n\"Next\"=\"n\"\r\n", "next", "1:n\\x00"},
      {"type in hex", key + "@=hex(b):01,00,00,00,00,00,00,00\r\n", nullptr,
       "11:\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00"},
      {"a later line wins", key + "@=\"old\"\r\n" + key + "@=\"new\"\r\n", nullptr, "1:new\\x00"},
      {"LF and CR line ends", "REGEDIT4\n" + key.substr(0, key.size() - 2) + "\r@=\"v\"\n", nullptr, "1:v\\x00"},
      {"comments and blank lines", key + "; @=\"not this\"\r\n\r\n  @=\"v\"\r\n", nullptr, "1:v\\x00"},
  };
  for (const auto& c : cases) EXPECT_EQ(lookUp(kHeader + c.file, kKey, c.name), c.expected) << c.what;
}

// Root and path together identify a key. The same path stands under several roots here, so an
// entry that landed under the wrong root would change one of the answers.
TEST(RegistryFile, KeysAndRoots) {
  // The first value line belongs to no key, and it must not keep the keys after it from being
  // read.
  const std::string file = std::string(kHeader) +
                           "@=\"before any key\"\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zyntor\\Lumaret\\CurrentVersion\\VersionNumber]\r\n"
                           "@=\"57\"\r\n"
                           "[HKEY_CURRENT_USER\\Software\\Zyntor]\r\n"
                           "@=\"user\"\r\n"
                           "[HKEY_CLASSES_ROOT\\Software\\Zyntor]\r\n"
                           "@=\"other root\"\r\n";
  EXPECT_EQ(lookUp(file, "Software\\Zyntor\\Lumaret\\CurrentVersion\\VersionNumber"), "1:57\\x00")
      << "key names in any case";
  // No line of the file names this key under HKEY_LOCAL_MACHINE; it is there only as a part of the
  // longer path, and so has no values.
  EXPECT_EQ(lookUp(file, "software\\zyntor"), "value missing") << "a parent exists through its subkey";
  // The HKEY_CLASSES_ROOT section comes later with the same path, so its text would replace this
  // one if the roots were mixed up.
  EXPECT_EQ(lookUp(file, "Software\\Zyntor", nullptr, RegistryRoot::CurrentUser), "1:user\\x00");
  // This path exists under the other root only, by way of VersionNumber.
  EXPECT_EQ(lookUp(file, "Software\\Zyntor\\Lumaret", nullptr, RegistryRoot::CurrentUser), "key missing");
  EXPECT_EQ(lookUp(file, "Software\\Zyntor\\Lumaret\\CurrentVersion\\VersionNumber\\More"), "key missing");
  EXPECT_EQ(lookUp(file, "Software\\Zyntor\\Lumaret\\CurrentVersion\\Version"), "key missing")
      << "a name is compared whole";
}

// Lines apply in file order, and a bad value line costs only the value it names: the key stays,
// hence "value missing". A bad key line opens no key, so the values below it go nowhere and the
// answer is "key missing".
TEST(RegistryFile, DeletionsAndMalformedLines) {
  // In the subkey case, substr(1, size - 4) drops the opening bracket and the last three
  // characters, the closing bracket with CR LF, which leaves the bare path to extend with \Sub.
  const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory]\r\n";
  const struct {
    const char* what;
    std::string file;
    // Making a deleted key again does not bring its old value back. A dword takes one to eight
    // digits, so nine are refused even when the extra one is a zero. Data that breaks off after a
    // continuation at the end of the file keeps the bytes read so far.
    const char* expected;
  } cases[] = {
      {"a value deleted", key + "@=\"v\"\r\n@=-\r\n", "value missing"},
      {"a key deleted with its parent", key + "@=\"v\"\r\n[-HKEY_LOCAL_MACHINE\\Software\\Zyntor]\r\n", "key missing"},
      {"and made again", key + "@=\"v\"\r\n[-HKEY_LOCAL_MACHINE\\Software\\Zyntor]\r\n" + key, "value missing"},
      {"a subkey deleted", key + "@=\"v\"\r\n[-" + key.substr(1, key.size() - 4) + "\\Sub]\r\n", "1:v\\x00"},
      {"no closing quote", key + "@=\"v\r\n", "value missing"},
      {"text after the closing quote", key + "@=\"v\" x\r\n", "value missing"},
      {"a malformed line replaces what stood before", key + "@=\"v\"\r\n@=\"w\r\n", "value missing"},
      {"nine digits of dword", key + "@=dword:000000001\r\n", "value missing"},
      {"no digits of dword", key + "@=dword:\r\n", "value missing"},
      {"a byte of three digits", key + "@=hex:001\r\n", "value missing"},
      {"a byte that is not hex", key + "@=hex:0g\r\n", "value missing"},
      {"two commas", key + "@=hex:01,,02\r\n", "value missing"},
      {"type without a colon", key + "@=hex(2)01\r\n", "value missing"},
      {"unknown data", key + "@=qword:01\r\n", "value missing"},
      {"a continuation at the end of the file", key + "@=hex:01,\\", "3:\\x01"},
      {"a key line without ]", "[HKEY_LOCAL_MACHINE\\Software\\Zyntor\r\n@=\"v\"\r\n", "key missing"},
      {"a key line of [] alone", "[]\r\n@=\"v\"\r\n", "key missing"},
  };
  // Each row asks for the default value of kKey, so the rows differ only in what the file says.
  for (const auto& c : cases) EXPECT_EQ(lookUp(kHeader + c.file), c.expected) << c.what;
}

TEST(RegistryFile, HeaderAndEncodings) {
  // The Expand value tells the two formats apart: 41,00,00,00 is the letter A and a terminator in
  // UTF-16, thus two bytes of result, but four separate characters in a version 4 file.
  const std::string body = "[HKEY_LOCAL_MACHINE\\Software\\Zyntor]\r\n@=\"v\"\r\n\"Expand\"=hex(2):41,00,00,00\r\n";
  EXPECT_EQ(lookUp(std::string(kHeader) + body, "Software\\Zyntor"), "1:v\\x00");
  EXPECT_EQ(lookUp("\r\n  REGEDIT4  \r\n" + body, "Software\\Zyntor"), "1:v\\x00") << "blank lines before it";
  EXPECT_EQ(lookUp("REGEDIT4\r\n" + body, "Software\\Zyntor", "Expand"), "2:A\\x00\\x00\\x00")
      << "a version 4 file's texts are 8-bit";
  EXPECT_EQ(lookUp("\xEF\xBB\xBF" + std::string(kHeader) + body, "Software\\Zyntor"), "1:v\\x00") << "UTF-8 mark";
  // The byte E9 goes in as U+00E9 and comes out as the UTF-8 pair c3 a9, in a quoted text as in a
  // hex one.
  EXPECT_EQ(lookUp(utf16(kHeader + body + "\"T\"=\"\xE9t\xE9\"\r\n"), "Software\\Zyntor", "T"),
            "1:\\xc3\\xa9t\\xc3\\xa9\\x00")
      << "UTF-16 as the registry editor exports it";
  // Without a known header as its first line that is not blank, the whole file counts as holding
  // nothing, even though its key lines are well formed.
  EXPECT_EQ(lookUp(body, "Software\\Zyntor"), "key missing") << "no header";
  EXPECT_EQ(lookUp("Windows Registry Editor Version 4.00\r\n" + body, "Software\\Zyntor"), "key missing");
  EXPECT_EQ(lookUp("", "Software\\Zyntor"), "key missing");
  EXPECT_EQ(lookUp(std::string(kHeader), ""), "value missing") << "the root itself is always there";
}

// The backend: which file, and the buffer rules of RegQueryValueExA.
class RegistryPosix : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test writes its files below an
  // empty path.
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }

  // Writes a registry file under `folder` (below the test's folder) as tmq/registry.reg.
  std::string install(const std::string& folder, const std::string& body) {
    // The path is returned for the tests that put it into TMQ_REGISTRY_FILE; the others rely on
    // the reader finding tmq/registry.reg below a configuration folder.
    const std::string path = folder_ + "/" + folder + "/tmq/registry.reg";
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a reader opens it. Binary mode leaves CR LF as written.
    std::ofstream(path, std::ios::binary) << kHeader << body;
    return path;
  }

  static std::string read(RegistryRoot root, const char* key, const char* name = nullptr) {
    char buffer[260];
    // The filler makes a byte that is counted in dataSize but was never stored show up in the
    // comparison.
    std::memset(buffer, 0xAA, sizeof buffer);
    const platform::RegistryRead result =
        platform::readRegistryValue(root, key, name, platform::kRegistryRead, buffer, sizeof buffer);
    if (!result.keyOpened) return "key missing";
    if (!result.valueRead) return "value missing";
    // The terminating zero is part of the result. Expected texts therefore give their length:
    // "home user" has nine characters, so the test compares ten.
    return std::string(buffer, result.dataSize);
  }

  // The order of these members matters: folder_ takes its path from temporary_, and the last two
  // settings are built from folder_. Members are destroyed in reverse, so the settings go before
  // the folder does.
  const testsupport::TempDir temporary_;
  const std::string folder_ = temporary_.path();
  const testsupport::ScopedEnvironment singleFile_{"TMQ_REGISTRY_FILE", nullptr};
  const testsupport::ScopedEnvironment configHome_{"XDG_CONFIG_HOME", nullptr};
  // The tests put no file into this folder, so a machine-wide value is found only once a test sets
  // the variable itself.
  const testsupport::ScopedEnvironment configDirs_{"XDG_CONFIG_DIRS", folder_ + "/nothing"};
  const testsupport::ScopedEnvironment home_{"HOME", folder_ + "/home"};
};

TEST_F(RegistryPosix, PerUserAndMachineWideFiles) {
  // Both files hold both roots, and in each one the second entry is a decoy: the user's file must
  // answer for HKEY_CURRENT_USER only, the machine's file for HKEY_LOCAL_MACHINE only.
  install("home/.config",
          "[HKEY_CURRENT_USER\\Software\\T]\r\n@=\"home user\"\r\n"
          "[HKEY_LOCAL_MACHINE\\Software\\T]\r\n@=\"machine, from the user's file\"\r\n");
  install("second",
          "[HKEY_LOCAL_MACHINE\\Software\\T]\r\n@=\"second machine\"\r\n"
          "[HKEY_CURRENT_USER\\Software\\T]\r\n@=\"user, from the machine's file\"\r\n");
  install("third", "[HKEY_LOCAL_MACHINE\\Software\\T]\r\n@=\"third machine\"\r\n");
  // Folders are tried in order. The relative entry and "first" yield no file, "second" has one and
  // ends the search, so "third" is not used.
  setenv("XDG_CONFIG_DIRS", ("relative:" + folder_ + "/first:" + folder_ + "/second:" + folder_ + "/third").c_str(), 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), std::string("home user\0", 10)) << "~/.config";
  EXPECT_EQ(read(RegistryRoot::LocalMachine, "Software\\T"), std::string("second machine\0", 15))
      << "the first folder that holds the file";

  install("config", "[HKEY_CURRENT_USER\\Software\\T]\r\n@=\"config user\"\r\n");
  // The file under home/.config is still there, so this shows that XDG_CONFIG_HOME comes before
  // it.
  setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), std::string("config user\0", 12));

  setenv("XDG_CONFIG_HOME", "config", 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), std::string("home user\0", 10))
      << "a relative folder is not taken";
  setenv("XDG_CONFIG_DIRS", (folder_ + "/nothing").c_str(), 1);
  // The user's file still holds this very key for HKEY_LOCAL_MACHINE, but it does not stand in for
  // a machine-wide file.
  EXPECT_EQ(read(RegistryRoot::LocalMachine, "Software\\T"), "key missing");
}

TEST_F(RegistryPosix, OneNamedFileForBothRoots) {
  // This file would answer for the current user if TMQ_REGISTRY_FILE were not set; the checks
  // below show that it is left alone even when the named file cannot be read.
  install("home/.config", "[HKEY_CURRENT_USER\\Software\\T]\r\n@=\"not this\"\r\n");
  const std::string single = install("single",
                                     "[HKEY_CURRENT_USER\\Software\\T]\r\n@=\"u\"\r\n"
                                     "[HKEY_LOCAL_MACHINE\\Software\\T]\r\n@=\"m\"\r\n");
  setenv("TMQ_REGISTRY_FILE", single.c_str(), 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), std::string("u\0", 2));
  EXPECT_EQ(read(RegistryRoot::LocalMachine, "Software\\T"), std::string("m\0", 2));
  setenv("TMQ_REGISTRY_FILE", (folder_ + "/missing.reg").c_str(), 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), "key missing") << "no other file is tried";
  // The last part of the path alone has 300 characters, more than the 255 bytes that Linux file
  // systems commonly allow for a name.
  setenv("TMQ_REGISTRY_FILE", (folder_ + "/" + std::string(300, 'r')).c_str(), 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), "key missing") << "a path too long";
  // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a reader that waited would hang the test.
  const std::string fifo = folder_ + "/fifo.reg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  setenv("TMQ_REGISTRY_FILE", fifo.c_str(), 1);
  EXPECT_EQ(read(RegistryRoot::CurrentUser, "Software\\T"), "key missing") << "a FIFO is never waited for";
}

// A read either delivers the whole value or nothing: with "abc" and its zero, a size of 4 succeeds
// and a size of 3 fails with data size and type both 0. The key still counts as opened, even when
// the access asked for is 0.
TEST_F(RegistryPosix, TheBufferRulesOfTheQuery) {
  // setenv copies its value, so the string that install returns need only last until the end of
  // this statement.
  setenv("TMQ_REGISTRY_FILE",
         install("single",
                 "[HKEY_LOCAL_MACHINE\\Software\\T]\r\n@=\"abc\"\r\n\"Empty\"=\"\"\r\n"
                 "\"Number\"=dword:00000039\r\n\"Expand\"=hex(2):41,00,00,00\r\n"
                 "\"Bytes\"=hex:01,02\r\n\"Several\"=hex(7):41,00,00,00,00,00\r\n")
             .c_str(),
         1);
  const struct {
    const char* name;
    uint32_t access;
    uint32_t size;
    bool read;
    // Counts the bytes after conversion to UTF-8, terminators included: the six bytes of Several
    // are three UTF-16 units and end up as three bytes.
    uint32_t dataSize;
    // May contain zeros, so it is compared over dataSize bytes and not up to its first zero.
    const char* stored;
    uint32_t type;  // as the platform numbers it; 0 when nothing was read
  } cases[] = {
      {nullptr, platform::kRegistryRead, 4, true, 4, "abc\0", platform::kRegistryText},
      {nullptr, platform::kRegistryQueryValue, 5, true, 4, "abc\0", platform::kRegistryText},
      {nullptr, platform::kRegistryRead, 3, false, 0, "", 0},
      {nullptr, platform::kRegistryRead, 0, false, 0, "", 0},
      {nullptr, 0, 260, false, 0, "", 0},
      {"Empty", platform::kRegistryRead, 1, true, 1, "\0", platform::kRegistryText},
      {"Number", platform::kRegistryRead, 260, true, 4, "9\0\0\0", 4},  // REG_DWORD
      {"Expand", platform::kRegistryRead, 260, true, 2, "A\0", platform::kRegistryExpandableText},
      {"Bytes", platform::kRegistryRead, 260, true, 2, "\x01\x02", 3},  // REG_BINARY
      {"Several", platform::kRegistryRead, 260, true, 3, "A\0\0", 7},   // REG_MULTI_SZ
      {"Missing", platform::kRegistryRead, 260, false, 0, "", 0},
  };
  for (const auto& c : cases) {
    char buffer[8];
    std::memset(buffer, 0xAA, sizeof buffer);
    const platform::RegistryRead result =
        platform::readRegistryValue(RegistryRoot::LocalMachine, "Software\\T", c.name, c.access, buffer, c.size);
    const std::string what = std::string(c.name ? c.name : "default") + " size " + std::to_string(c.size);
    EXPECT_TRUE(result.keyOpened) << what;
    EXPECT_EQ(result.valueRead, c.read) << what;
    EXPECT_EQ(result.dataSize, c.dataSize) << what;
    EXPECT_EQ(result.type, c.type) << what;
    EXPECT_EQ(std::string(buffer, c.dataSize), std::string(c.stored, c.dataSize)) << what;
    // On success this covers the bytes behind the data; on a failure dataSize is 0, so the entire
    // buffer must still hold the filler.
    EXPECT_EQ(std::string(buffer + c.dataSize, sizeof buffer - c.dataSize),
              std::string(sizeof buffer - c.dataSize, '\xAA'))
        << what << ": written past the data, or on a failure";
  }
  // Size 0 means different things with and without a buffer: with one it is too small and the read
  // fails, as in the table, while a null buffer turns the call into a successful question for size
  // and type.
  const platform::RegistryRead sizeOnly = platform::readRegistryValue(RegistryRoot::LocalMachine, "Software\\T",
                                                                      nullptr, platform::kRegistryRead, nullptr, 0);
  EXPECT_TRUE(sizeOnly.valueRead);
  EXPECT_EQ(sizeOnly.dataSize, 4u) << "no buffer asks for the size";
  EXPECT_EQ(sizeOnly.type, platform::kRegistryText) << "and its type";
  EXPECT_FALSE(platform::readRegistryValue(RegistryRoot::LocalMachine, "Software\\Other", nullptr,
                                           platform::kRegistryRead, nullptr, 0)
                   .keyOpened);
}

// A file as large as the backend reads, all but its last lines blank, read by a child that may map
// twice the file's size beyond what it holds already: once for the file's bytes and once for all
// the rest of the reader's work.
TEST_F(RegistryPosix, TheLargestFileReadsWithinTwiceItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer maps its shadow memory beyond any address-space limit";
#endif
  constexpr size_t kLargest = size_t{16} * 1024 * 1024;
  // Hides the function of the same name and adds no byte order mark, because the pieces are
  // converted separately and the mark may stand only once, at the start of the file.
  const auto utf16 = [](const std::string& text) {
    std::string bytes;
    for (const char c : text) bytes += {c, '\0'};
    return bytes;
  };
  const std::string header = "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software\\T]\r\n";
  const std::string last = "@=\"at the end\"\r\n";
  const struct {
    const char* what;
    std::string start, blankLine, end;
  } cases[] = {
      {"8-bit, LF", header, "\n", last},
      {"UTF-16, CR LF", "\xFF\xFE" + utf16(header), utf16("\r\n"), utf16(last)},
  };
  for (const auto& c : cases) {
    const std::string path = folder_ + "/large.reg";
    {
      // The inner block closes the stream, so everything is on disk before the size is checked and
      // the child reads it.
      std::ofstream file(path, std::ios::binary);
      file << c.start;
      // Rounded down to whole lines, so the file falls short of the limit by less than one blank
      // line. That line is at most 4 bytes, CR LF in UTF-16, which gives the lower bound asserted
      // below.
      const size_t blanks = (kLargest - c.start.size() - c.end.size()) / c.blankLine.size();
      std::string run;
      // Blank lines are written in runs of 65536 to keep the number of writes small; the remainder
      // follows one at a time.
      for (size_t i = 0; i < 65536; ++i) run += c.blankLine;
      for (size_t i = 0; i < blanks / 65536; ++i) file << run;
      for (size_t i = 0; i < blanks % 65536; ++i) file << c.blankLine;
      file << c.end;
    }
    ASSERT_LE(fs::file_size(path), kLargest) << c.what;
    ASSERT_GT(fs::file_size(path), kLargest - 4) << c.what;
    setenv("TMQ_REGISTRY_FILE", path.c_str(), 1);
    // The limit on address space holds for a whole process, so it is set in a child and the test
    // process keeps its own.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // What is mapped already is counted in the child itself, which leaves the reader 32 MiB on
      // top for a file of 16 MiB. A lookup that kept a second full copy beside its other work
      // would not fit.
      const rlimit limit{testsupport::mappedBytes() + 2 * kLargest, RLIM_INFINITY};
      setrlimit(RLIMIT_AS, &limit);
      // The child never returns into the test: an exception would run the rest of it twice.
      try {
        // The exit code carries the result to the parent: 0 for the right value, 1 for another
        // answer. _exit skips exit handlers and does not write out output buffers inherited from
        // the parent.
        _exit(read(RegistryRoot::LocalMachine, "Software\\T") == std::string("at the end\0", 11) ? 0 : 1);
      } catch (...) {
        _exit(2);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An exit code means something only after a normal end, so this has to come before the checks
    // of codes 2 and 1.
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 2) << c.what << ": out of memory";
    EXPECT_NE(WEXITSTATUS(status), 1) << c.what << ": the value was not read";
  }
}

// 64-bit Windows shows a 32-bit program the WOW6432Node keys in place of the plain ones under
// HKLM\Software, which stay out of its sight: a file that names any WOW6432Node key is read
// through that view alone, one that names none through the plain keys.
TEST_F(RegistryPosix, AnExportFromA64BitMachineIsReadThroughItsWow6432NodeView) {
  const std::string plain = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zyntor\\X]\r\n@=\"64-bit view\"\r\n\"Only64\"=\"64\"\r\n";
  const std::string view = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zyntor\\X]\r\n@=\"32-bit view\"\r\n";
  const std::string versionOnly = "[HKEY_LOCAL_MACHINE\\Software\\wow6432node\\Zyntor\\Version]\r\n@=\"57\"\r\n";
  const std::string deleted = "[-HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Zyntor\\X]\r\n";
  const std::string in32 = std::string("32-bit view\0", 12), in64 = std::string("64-bit view\0", 12);
  const struct {
    const char* what;
    std::string file;
    RegistryRoot root;
    const char* key;
    const char* name;
    std::string expected;
  } cases[] = {
      {"no WOW6432Node key: the plain key", plain, RegistryRoot::LocalMachine, "Software\\Zyntor\\X", nullptr, in64},
      {"both: the view", plain + view, RegistryRoot::LocalMachine, "Software\\Zyntor\\X", nullptr, in32},
      {"both: a value of the plain key alone", plain + view, RegistryRoot::LocalMachine, "Software\\Zyntor\\X",
       "Only64", "value missing"},
      {"another WOW6432Node key hides the plain one", plain + versionOnly, RegistryRoot::LocalMachine,
       "software\\zyntor\\x", nullptr, "key missing"},
      {"and the view's own key is read", plain + versionOnly, RegistryRoot::LocalMachine, "Software\\Zyntor\\Version",
       nullptr, std::string("57\0", 3)},
      {"a key deleted from the view does not show the plain one", plain + view + deleted, RegistryRoot::LocalMachine,
       "Software\\Zyntor\\X", nullptr, "key missing"},
      {"a deletion alone names the view", plain + deleted, RegistryRoot::LocalMachine, "Software\\Zyntor\\X", nullptr,
       "key missing"},
      {"the view's key there through its subkey",
       plain + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zyntor\\X\\Sub]\r\n", RegistryRoot::LocalMachine,
       "Software\\Zyntor\\X", nullptr, "value missing"},
      {"a key named in the view is read as named", plain + view, RegistryRoot::LocalMachine,
       "Software\\WOW6432Node\\Zyntor\\X", nullptr, in32},
      {"keys outside Software are read as named", "[HKEY_LOCAL_MACHINE\\System\\X]\r\n@=\"s\"\r\n" + view,
       RegistryRoot::LocalMachine, "System\\X", nullptr, std::string("s\0", 2)},
      {"a name that only begins with Software", "[HKEY_LOCAL_MACHINE\\SoftwareX\\Y]\r\n@=\"s\"\r\n" + view,
       RegistryRoot::LocalMachine, "SoftwareX\\Y", nullptr, std::string("s\0", 2)},
      {"only the machine's keys move", "[HKEY_CURRENT_USER\\Software\\WOW6432Node\\User]\r\n@=\"u\"\r\n",
       RegistryRoot::CurrentUser, "Software\\User", nullptr, "key missing"},
      {"a user's WOW6432Node key does not move the machine's",
       plain + "[HKEY_CURRENT_USER\\Software\\WOW6432Node\\U]\r\n", RegistryRoot::LocalMachine, "Software\\Zyntor\\X",
       nullptr, in64},
  };
  for (const auto& c : cases) {
    setenv("TMQ_REGISTRY_FILE", install("single", c.file).c_str(), 1);
    EXPECT_EQ(read(c.root, c.key, c.name), c.expected) << c.what;
  }
}

}  // namespace
