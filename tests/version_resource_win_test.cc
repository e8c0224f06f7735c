// Every built DLL and program carries the version record that Windows and installers read.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"
#include "tmquivw/version.h"

namespace {

struct Binary {
  const char* fileName;
  DWORD fileType;
};

// The case of each name counts: fileName is also compared exactly with the record's
// OriginalFilename.
const Binary kBinaries[] = {
    {"tmquivw.dll", VFT_DLL},  {"tmqcore.dll", VFT_DLL},  {"TMQCOMSG.DLL", VFT_DLL}, {"tmqad1.dll", VFT_DLL},
    {"tmqunnav.exe", VFT_APP}, {"tmqprobe.exe", VFT_APP}, {"lumsess.exe", VFT_APP},  {"tmqview.exe", VFT_APP},
};

class VersionResource : public ::testing::TestWithParam<Binary> {};

std::string stringValue(const std::vector<char>& info, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return "<none>";
  return value;
}

TEST_P(VersionResource, NamesTheFileAndItsVersion) {
  const Binary& binary = GetParam();
  const std::string path = testsupport::executableFolder() + "\\" + binary.fileName;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  ASSERT_GT(size, 0u) << path << " has no version record";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  // Will point into info, so info must stay alive and unresized while fixed is read.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, binary.fileType);
  // The high word holds the major number and the low word the minor one, while MAKELONG takes the
  // low word first: version 2.5 would be 0x00020005.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(TMQUIVW_VERSION_MINOR, TMQUIVW_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

  EXPECT_EQ(stringValue(info, "FileVersion"), TMQUIVW_VERSION);
  EXPECT_EQ(stringValue(info, "ProductVersion"), TMQUIVW_VERSION);
  EXPECT_EQ(stringValue(info, "OriginalFilename"), binary.fileName);
  const std::string description = stringValue(info, "FileDescription");
  EXPECT_FALSE(description.empty() || description == "<none>");
}

INSTANTIATE_TEST_SUITE_P(EveryBinary, VersionResource, ::testing::ValuesIn(kBinaries),
                         [](const ::testing::TestParamInfo<Binary>& info) {
                           // A gtest parameter name may hold only letters, digits and underscores,
                           // so tmquivw.dll becomes tmquivw_dll.
                           std::string name = info.param.fileName;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

}  // namespace
