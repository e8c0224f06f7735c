// libtmquivw.so binds by name: its dynamic symbol table, read from the built file, defines
// exactly the entries of module/tmquivw.def (the virtual-function table as data, the rest as
// code) and PiUiKVL's type information, and nothing else; what it leaves undefined for the
// suite's libraries is what their .def files export; its SONAME, run path, needed libraries and
// the system's shared C++ runtime are those of the build's promise. The stand-ins of those
// libraries, and the link-time libraries of the same names, export exactly their .def files'
// names too.
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

struct DefEntry {
  std::string name;
  bool data;
};

// The EXPORTS of a .def file: "name @number [NONAME] [DATA]", comments after ";".
std::vector<DefEntry> defExports(const std::string& path) {
  std::istringstream text(testsupport::readTextFile(path));
  std::vector<DefEntry> entries;
  bool inExports = false;
  const std::regex exportLine(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+@[0-9]+((\s+(NONAME|DATA))*)\s*$)");
  for (std::string line; std::getline(text, line);) {
    line = line.substr(0, line.find(';'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (line.rfind("EXPORTS", 0) == 0) {
      inExports = true;
      continue;
    }
    std::smatch match;
    if (!inExports) continue;
    EXPECT_TRUE(std::regex_match(line, match, exportLine)) << path << ": " << line;
    entries.push_back({match[1], match[2].str().find("DATA") != std::string::npos});
  }
  return entries;
}

struct DynamicSymbol {
  std::string name;
  bool defined;
  unsigned type;   // STT_*
  bool versioned;  // bound to a version of another library (libc's GLIBC_*)
  bool weak;
};

struct SharedObject {
  std::vector<DynamicSymbol> symbols;
  std::vector<std::string> needed;
  std::string soname;
  std::string runpath;
};

// Reads a 64-bit little-endian ELF shared object's dynamic symbols and dynamic section; every
// offset is checked against the file.
SharedObject readSharedObject(const std::string& bytes) {
  SharedObject object;
  const auto fits = [&bytes](uint64_t offset, uint64_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  };
  Elf64_Ehdr header;
  if (!fits(0, sizeof header)) return object;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_type != ET_DYN || header.e_shentsize != sizeof(Elf64_Shdr) ||
      !fits(header.e_shoff, uint64_t{header.e_shnum} * sizeof(Elf64_Shdr)))
    return object;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
  const auto text = [&](const Elf64_Shdr& strings, uint64_t offset) {
    if (offset >= strings.sh_size || !fits(strings.sh_offset, strings.sh_size)) return std::string();
    const char* start = bytes.data() + strings.sh_offset + offset;
    return std::string(start, strnlen(start, strings.sh_size - offset));
  };
  const Elf64_Shdr* versions = nullptr;
  for (const Elf64_Shdr& section : sections)
    if (section.sh_type == SHT_GNU_versym) versions = &section;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_link >= sections.size() || !fits(section.sh_offset, section.sh_size)) continue;
    const Elf64_Shdr& strings = sections[section.sh_link];
    if (section.sh_type == SHT_DYNSYM) {
      for (uint64_t i = 1; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
        Elf64_Sym symbol;
        std::memcpy(&symbol, bytes.data() + section.sh_offset + i * sizeof symbol, sizeof symbol);
        uint16_t version = 1;
        if (versions != nullptr && fits(versions->sh_offset + i * 2, 2))
          std::memcpy(&version, bytes.data() + versions->sh_offset + i * 2, 2);
        object.symbols.push_back({text(strings, symbol.st_name), symbol.st_shndx != SHN_UNDEF,
                                  ELF64_ST_TYPE(symbol.st_info), (version & 0x7fff) >= 2,
                                  ELF64_ST_BIND(symbol.st_info) == STB_WEAK});
      }
    } else if (section.sh_type == SHT_DYNAMIC) {
      for (uint64_t i = 0; i < section.sh_size / sizeof(Elf64_Dyn); ++i) {
        Elf64_Dyn entry;
        std::memcpy(&entry, bytes.data() + section.sh_offset + i * sizeof entry, sizeof entry);
        if (entry.d_tag == DT_NEEDED) object.needed.push_back(text(strings, entry.d_un.d_val));
        if (entry.d_tag == DT_SONAME) object.soname = text(strings, entry.d_un.d_val);
        if (entry.d_tag == DT_RUNPATH) object.runpath = text(strings, entry.d_un.d_val);
      }
    }
  }
  return object;
}

// Each shared object of the build, the .def file it exports, and the data it exports beside.
struct Library {
  const char* file;
  const char* def;
  std::vector<std::string> elfOnlyData;
};

// ctest's test names show the .def file, not the bytes of the pointers.
void PrintTo(const Library& library, std::ostream* out) { *out << library.def; }

class ElfExports : public ::testing::TestWithParam<Library> {
 protected:
  void SetUp() override {
    object_ = readSharedObject(testsupport::readTextFile(GetParam().file));
    ASSERT_FALSE(object_.symbols.empty()) << "no dynamic symbols read from " << GetParam().file;
  }
  SharedObject object_;
};

TEST_P(ElfExports, DefinesExactlyTheEntriesOfItsDefFile) {
  const std::vector<DefEntry> entries = defExports(std::string(TMQ_SOURCE_DIR) + GetParam().def);
  ASSERT_FALSE(entries.empty()) << "no exports read from the .def file";
  std::set<std::string> expected;
  for (const DefEntry& entry : entries) {
    expected.insert(entry.name);
    const auto found = std::find_if(object_.symbols.begin(), object_.symbols.end(),
                                    [&entry](const DynamicSymbol& symbol) { return symbol.name == entry.name; });
    if (found == object_.symbols.end() || !found->defined) {
      ADD_FAILURE() << entry.name << " of " << GetParam().def << " is not defined by " << GetParam().file;
      continue;
    }
    EXPECT_EQ(found->type, entry.data ? unsigned{STT_OBJECT} : unsigned{STT_FUNC}) << entry.name;
  }
  for (const std::string& name : GetParam().elfOnlyData) {
    expected.insert(name);
    const auto found = std::find_if(object_.symbols.begin(), object_.symbols.end(),
                                    [&name](const DynamicSymbol& symbol) { return symbol.name == name; });
    EXPECT_TRUE(found != object_.symbols.end() && found->defined && found->type == STT_OBJECT)
        << name << " is not exported as data by " << GetParam().file;
  }
  for (const DynamicSymbol& symbol : object_.symbols)
    EXPECT_TRUE(!symbol.defined || expected.count(symbol.name))
        << symbol.name << " is exported, not in " << GetParam().def;
}

// One operator new and delete for the caller and the library: the system's shared runtime.
TEST(ElfRuntime, ModuleAndStandInsShareTheSystemsCxxRuntime) {
  for (const char* file : {TMQ_MODULE_FILE, TMQ_CORE_FILE, TMQ_ADMINISTRATION_FILE}) {
    const SharedObject object = readSharedObject(testsupport::readTextFile(file));
    for (const char* runtime : {"libstdc++.so.6", "libgcc_s.so.1"})
      EXPECT_NE(std::find(object.needed.begin(), object.needed.end(), runtime), object.needed.end())
          << file << " does not need " << runtime;
    const auto ownNew = std::find_if(object.symbols.begin(), object.symbols.end(), [](const DynamicSymbol& symbol) {
      return symbol.name == "_Znwm" && symbol.defined;
    });
    EXPECT_EQ(ownNew, object.symbols.end()) << file << " defines operator new";
  }
}

const Library kLibraries[] = {{TMQ_MODULE_FILE, "/module/tmquivw.def", {"_ZTI7PiUiKVL", "_ZTS7PiUiKVL"}},
                              {TMQ_CORE_FILE, "/suite/tmqcore.def", {}},
                              {TMQ_ADMINISTRATION_FILE, "/suite/tmqad1.def", {}},
                              {TMQ_CORE_LINK_FILE, "/suite/tmqcore.def", {}},
                              {TMQ_ADMINISTRATION_LINK_FILE, "/suite/tmqad1.def", {}}};

std::string libraryName(const ::testing::TestParamInfo<Library>& info) {
  static const char* const names[] = {"tmquivw", "tmqcore", "tmqad1", "tmqcore_link", "tmqad1_link"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Libraries, ElfExports, ::testing::ValuesIn(kLibraries), libraryName);

class ModuleElf : public ::testing::Test {
 protected:
  void SetUp() override {
    object_ = readSharedObject(testsupport::readTextFile(TMQ_MODULE_FILE));
    ASSERT_FALSE(object_.symbols.empty()) << "no dynamic symbols read from " << TMQ_MODULE_FILE;
  }
  SharedObject object_;
};

TEST_F(ModuleElf, LeavesUndefinedOnlyWhatTheSuitesLibrariesExport) {
#ifdef TMQ_SANITIZED
  GTEST_SKIP() << "a sanitized build needs the sanitizers' entries and the C library calls they intercept, unversioned";
#endif
  std::set<std::string> suite;
  for (const char* def : {"/suite/tmqcore.def", "/suite/tmqad1.def"})
    for (const DefEntry& entry : defExports(std::string(TMQ_SOURCE_DIR) + def)) suite.insert(entry.name);
  size_t fromSuite = 0;
  for (const DynamicSymbol& symbol : object_.symbols) {
    // The C library's symbols carry its version; weak ones are the toolchain's optional hooks.
    if (symbol.defined || symbol.versioned || symbol.weak) continue;
    EXPECT_TRUE(suite.count(symbol.name)) << symbol.name << " is needed, and no suite library exports it";
    ++fromSuite;
  }
  EXPECT_GT(fromSuite, 0u) << "the module calls the core library";
}

// The suite's libraries are needed by name and found beside the module, else in the install's
// stand-ins folder.
TEST_F(ModuleElf, CarriesItsNameRunPathAndNeedsTheSuitesLibraries) {
  EXPECT_EQ(object_.soname, "libtmquivw.so.1");
  EXPECT_EQ(object_.runpath, "$ORIGIN:$ORIGIN/tmquivw/standins");
  for (const char* library : {"libtmqcore.so", "libtmqad1.so"})
    EXPECT_NE(std::find(object_.needed.begin(), object_.needed.end(), library), object_.needed.end()) << library;
}

}  // namespace
