// browseForProgram through its ordinal, in a real Open dialog: the test finds the dialog window,
// reads its title and filters, and works it as a person would, from the test's main thread while
// the call waits on a thread of its own. Needs a display (./x test starts Xvfb).
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/standin_fixture.h"
#include "tests/support/tmqview_run.h"
#include "tmquivw/tmquivw.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFileTypeList = 0x470;  // the dialog's "files of type" combo box
constexpr int kFileNameField = 0x47c;
constexpr int kReadOnlyBox = 0x410;  // chx1
constexpr auto kWindowTimeout = 20s;
constexpr char kDialogClass[] = "#32770";
constexpr char kTitle[] = "Choose the program for this view";

// One browseForProgram call on a thread of its own. The call's texts live here, in shared
// storage, so that they outlive a call that a failing test has to leave behind.
class BrowseCall {
 public:
  struct Call {
    std::string title;
    std::string filter;  // with its inner and closing NULs
    bool withFilter = false;
    std::string initialDirectory;
    bool withFile = true;
    char file[MAX_PATH] = {};
    std::atomic<bool> done{false};
    int32_t result = -1;
  };

  explicit BrowseCall(std::shared_ptr<Call> call) : call_(std::move(call)) {
    std::thread([call = call_] {
      call->result =
          browseForProgram(nullptr, call->title.empty() ? nullptr : call->title.c_str(),
                           call->withFile ? call->file : nullptr, call->withFilter ? call->filter.c_str() : nullptr,
                           call->initialDirectory.empty() ? nullptr : call->initialDirectory.c_str());
      call->done = true;
    }).detach();
  }

  // Waits, with a bound, for the call to return.
  bool waitForResult() const {
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (!call_->done) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  bool done() const { return call_->done; }
  int32_t result() const { return call_->result; }
  std::string file() const { return call_->file; }

 private:
  std::shared_ptr<Call> call_;
};

BOOL CALLBACK collectDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && std::strcmp(className, kDialogClass) == 0)
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

std::vector<HWND> dialogsOfThisProcess() {
  std::vector<HWND> dialogs;
  EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

// The first dialog of this process that is not in `known`; null when none appears in time.
HWND waitForNewDialog(const std::vector<HWND>& known = {}) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    for (HWND dialog : dialogsOfThisProcess()) {
      bool seen = false;
      for (HWND old : known) seen = seen || old == dialog;
      if (!seen) return dialog;
    }
    std::this_thread::sleep_for(50ms);
  }
  return nullptr;
}

// The dialog of another process, found by its title; null when none appears in time.
HWND waitForDialogTitled(const char* title) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (HWND dialog = FindWindowA(kDialogClass, title)) return dialog;
    std::this_thread::sleep_for(50ms);
  }
  return nullptr;
}

std::string windowText(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Texts go through the wide messages: Wine hands a narrow text of another process's window over
// as wide characters.
std::wstring wide(const std::string& text) {
  std::wstring result(text.size() + 1, L'\0');
  result.resize(MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &result[0], static_cast<int>(result.size())) - 1);
  return result;
}

std::string narrow(const wchar_t* text) {
  char result[512] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, result, sizeof result, nullptr, nullptr);
  return result;
}

std::vector<std::string> fileTypes(HWND dialog) {
  std::vector<std::string> types;
  const LRESULT count = SendDlgItemMessageW(dialog, kFileTypeList, CB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    wchar_t text[512] = {};
    SendDlgItemMessageW(dialog, kFileTypeList, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    types.push_back(narrow(text));
  }
  return types;
}

// The folder the dialog shows.
std::string dialogFolder(HWND dialog) {
  char folder[1024] = {};
  SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
  return folder;
}

// A folder whose path is exactly `length` characters, made below `base` (created part by part).
std::string folderOfLength(const std::string& base, size_t length) {
  std::string path = base;
  while (path.size() < length) {
    const size_t room = length - path.size() - 1;  // after the backslash
    const size_t part = std::min<size_t>(room, 200);
    path += "\\" + std::string(part, 'd');
    const std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
    CreateDirectoryW(wide.c_str(), nullptr);
  }
  return path;
}

int selectedFileType(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageA(dialog, kFileTypeList, CB_GETCURSEL, 0, 0));
}

void press(HWND dialog, int button) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

void typeFileNameAndOpen(HWND dialog, const std::string& name) {
  SetDlgItemTextW(dialog, kFileNameField, wide(name).c_str());
  press(dialog, IDOK);
}

std::string messageString(UINT id) {
  HMODULE messages = LoadLibraryExA("TMQCOMSG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  char text[256] = {};
  if (messages) {
    LoadStringA(messages, id, text, sizeof text);
    FreeLibrary(messages);
  }
  return text;
}

// The build folder's artifacts folder, where the dialog's screenshot is kept.
std::string artifactsFolder() {
  const std::string bin = testsupport::executableFolder();
  const std::string folder = bin.substr(0, bin.find_last_of("\\/")) + "\\artifacts";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// Saves the whole screen as a PNG with ImageMagick's import, a Linux program that Wine starts for
// us. Its process cannot be waited for from here, so the test waits for the file instead.
bool saveScreenshot(const std::string& windowsPath) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return false;
  wchar_t widePath[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, widePath, MAX_PATH);
  char* unixPath = toUnix(widePath);
  if (!unixPath) return false;
  std::string command = std::string("import -window root ") + unixPath;
  HeapFree(GetProcessHeap(), 0, unixPath);
  DeleteFileA(windowsPath.c_str());

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA("Z:\\usr\\bin\\import", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Done when the file has a size that no longer grows.
  LONGLONG lastSize = -1;
  const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(300ms);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(windowsPath.c_str(), GetFileExInfoStandard, &data)) continue;
    const LONGLONG size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size > 0 && size == lastSize) return true;
    lastSize = size;
  }
  return false;
}

class ProgramBrowse : public testsupport::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    program_ = temp().file("viewer.exe");
    testsupport::writeTextFile(program_, "MZ");
  }

  // A call with the test's title and folder, the buffer prefilled so a missed reset shows.
  std::shared_ptr<BrowseCall::Call> newCall() const {
    auto call = std::make_shared<BrowseCall::Call>();
    call->title = kTitle;
    call->initialDirectory = temp().path();
    std::strcpy(call->file, "left over from before");
    return call;
  }

  // Ends a call that a test left open, so that no dialog outlives its test.
  void TearDown() override {
    for (HWND dialog : dialogsOfThisProcess()) press(dialog, IDCANCEL);
    StandInTest::TearDown();
  }

  std::string program_;
};

TEST_F(ProgramBrowse, OpensWithTheTitleAndTheProgramFilterAndGivesTheChosenFile) {
  BrowseCall browse(newCall());
  HWND dialog = waitForNewDialog();
  ASSERT_NE(dialog, nullptr) << "the Open dialog never appeared";

  EXPECT_EQ(windowText(dialog), kTitle);
  const std::vector<std::string> expectedTypes = {messageString(1300), messageString(1301)};
  ASSERT_FALSE(expectedTypes[1].empty()) << "TMQCOMSG.DLL should be beside the test";
  EXPECT_EQ(fileTypes(dialog), expectedTypes);
  EXPECT_EQ(selectedFileType(dialog), 1) << "the program-files filter should be in force";

  // Let the dialog paint before it is photographed.
  std::this_thread::sleep_for(1s);
  const std::string screenshot = artifactsFolder() + "\\browse-dialog.png";
  EXPECT_TRUE(saveScreenshot(screenshot)) << screenshot;

  typeFileNameAndOpen(dialog, program_);
  ASSERT_TRUE(browse.waitForResult()) << "the dialog did not close with an existing file";
  EXPECT_EQ(browse.result(), 0);
  EXPECT_EQ(lstrcmpiA(browse.file().c_str(), program_.c_str()), 0) << browse.file();
}

TEST_F(ProgramBrowse, CancelGivesOneAndAnEmptyBuffer) {
  BrowseCall browse(newCall());
  HWND dialog = waitForNewDialog();
  ASSERT_NE(dialog, nullptr) << "the Open dialog never appeared";

  press(dialog, IDCANCEL);
  ASSERT_TRUE(browse.waitForResult());
  EXPECT_EQ(browse.result(), 1);
  EXPECT_EQ(browse.file(), "");
}

TEST_F(ProgramBrowse, AFileThatDoesNotExistKeepsTheDialogOpen) {
  BrowseCall browse(newCall());
  HWND dialog = waitForNewDialog();
  ASSERT_NE(dialog, nullptr) << "the Open dialog never appeared";

  typeFileNameAndOpen(dialog, temp().file("no such program.exe"));
  // The dialog answers with a box of its own saying that the file does not exist.
  HWND complaint = waitForNewDialog({dialog});
  ASSERT_NE(complaint, nullptr) << "the dialog should have refused the name";
  press(complaint, IDOK);

  EXPECT_FALSE(browse.done()) << "the dialog closed with a file that does not exist";
  EXPECT_TRUE(IsWindow(dialog));
  press(dialog, IDCANCEL);
  ASSERT_TRUE(browse.waitForResult());
  EXPECT_EQ(browse.result(), 1);
  EXPECT_EQ(browse.file(), "");
}

TEST_F(ProgramBrowse, UsesTheCallersFilterUnchanged) {
  auto call = newCall();
  call->withFilter = true;
  call->filter = std::string("Viewers\0*.exe\0Everything\0*\0", 28);
  BrowseCall browse(call);
  HWND dialog = waitForNewDialog();
  ASSERT_NE(dialog, nullptr) << "the Open dialog never appeared";

  EXPECT_EQ(fileTypes(dialog), (std::vector<std::string>{"Viewers", "Everything"}));
  EXPECT_EQ(selectedFileType(dialog), 1);
  typeFileNameAndOpen(dialog, program_);
  ASSERT_TRUE(browse.waitForResult());
  EXPECT_EQ(browse.result(), 0);
  EXPECT_EQ(lstrcmpiA(browse.file().c_str(), program_.c_str()), 0) << browse.file();
}

// An empty name would end the filter list: each name the message module does not give is
// replaced by a built-in one, so both filters are there with the program filter in force.
TEST_F(ProgramBrowse, FilterNamesThatTheMessageModuleDoesNotGiveAreBuiltIn) {
  // A module with the all-files name only (1300, no 1301).
  const std::string partial = temp().file("partial");
  testsupport::makeFolder(partial);
  ASSERT_TRUE(CopyFileA((testsupport::executableFolder() + "\\code_message_module.dll").c_str(),
                        (partial + "\\TMQCOMSG.DLL").c_str(), FALSE));
  struct Case {
    const char* what;
    std::string messageModuleFolder;
    std::vector<std::string> types;
  };
  const Case cases[] = {
      {"no message module", temp().path(), {"All files (*.*)", "Programs (*.exe;*.bat;*.com;*.pif)"}},
      {"one name missing", partial, {"All files from code module", "Programs (*.exe;*.bat;*.com;*.pif)"}},
  };
  for (const Case& c : cases) {
    setCore("Directories", "MessageModule", c.messageModuleFolder.c_str());
    BrowseCall browse(newCall());
    HWND dialog = waitForNewDialog();
    ASSERT_NE(dialog, nullptr) << c.what << ": the Open dialog never appeared";
    EXPECT_EQ(windowText(dialog), kTitle) << c.what;
    EXPECT_EQ(fileTypes(dialog), c.types) << c.what;
    EXPECT_EQ(selectedFileType(dialog), 1) << c.what << ": the program-files filter should be in force";
    press(dialog, IDCANCEL);
    ASSERT_TRUE(browse.waitForResult()) << c.what;
    EXPECT_EQ(browse.result(), 1) << c.what;
  }
}

// The dialog opens in the caller's folder with no read-only box; a filter of the caller's own
// does not keep the module from asking for the message module's names.
TEST_F(ProgramBrowse, OpensInTheInitialDirectoryWithoutAReadOnlyBoxAndAsksForTheNamesEvenWithAFilter) {
  const std::string folder = temp().file("programs");
  testsupport::makeFolder(folder);
  auto call = newCall();
  call->initialDirectory = folder;
  call->withFilter = true;
  call->filter = std::string("Viewers\0*.exe\0", 15);
  BrowseCall browse(call);
  HWND dialog = waitForNewDialog();
  ASSERT_NE(dialog, nullptr) << "the Open dialog never appeared";

  EXPECT_EQ(lstrcmpiA(dialogFolder(dialog).c_str(), folder.c_str()), 0) << dialogFolder(dialog);
  HWND readOnly = GetDlgItem(dialog, kReadOnlyBox);
  EXPECT_TRUE(readOnly == nullptr || !IsWindowVisible(readOnly)) << "the read-only box should be hidden";
  bool askedForMessageModule = false;
  for (const std::string& line : calls("tmqcore")) askedForMessageModule |= line.rfind("tmqcore\t1948\t", 0) == 0;
  EXPECT_TRUE(askedForMessageModule) << "the message module's folder was not asked for";
  press(dialog, IDCANCEL);
  ASSERT_TRUE(browse.waitForResult());
  EXPECT_EQ(browse.result(), 1);
}

TEST_F(ProgramBrowse, TheCurrentDirectoryIsPutBackAfterTheUserChangedFolders) {
  const std::string other = temp().file("elsewhere");
  testsupport::makeFolder(other);
  char before[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, before);
  BrowseCall browse(newCall());
  HWND dialog = waitForNewDialog();
  ASSERT_NE(dialog, nullptr) << "the Open dialog never appeared";

  // A folder typed as the name makes the dialog go there.
  typeFileNameAndOpen(dialog, other);
  const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
  while (lstrcmpiA(dialogFolder(dialog).c_str(), other.c_str()) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(lstrcmpiA(dialogFolder(dialog).c_str(), other.c_str()), 0) << dialogFolder(dialog);
  typeFileNameAndOpen(dialog, program_);
  ASSERT_TRUE(browse.waitForResult());
  EXPECT_EQ(browse.result(), 0);
  char after[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(after, before);
}

// The platform's dialog fails on an initial directory of 258 characters or more (Wine's crashes
// from an existing folder that long): such a directory is not given, and the dialog opens in its
// default folder. 257 characters still work.
TEST_F(ProgramBrowse, AnInitialDirectoryTooLongForTheDialogIsNotGivenToIt) {
  for (size_t length : {257u, 258u, 300u}) {
    const std::string folder = folderOfLength(temp().path(), length);
    ASSERT_EQ(folder.size(), length);
    auto call = newCall();
    call->initialDirectory = folder;
    BrowseCall browse(call);
    HWND dialog = waitForNewDialog();
    ASSERT_NE(dialog, nullptr) << length << ": the Open dialog never appeared";
    const std::string shown = dialogFolder(dialog);
    if (length <= 257)
      EXPECT_EQ(lstrcmpiA(shown.c_str(), folder.c_str()), 0) << length << ": " << shown;
    else
      EXPECT_NE(lstrcmpiA(shown.c_str(), folder.c_str()), 0) << length << ": " << shown;
    typeFileNameAndOpen(dialog, program_);
    ASSERT_TRUE(browse.waitForResult()) << length;
    EXPECT_EQ(browse.result(), 0) << length;
    EXPECT_EQ(lstrcmpiA(browse.file().c_str(), program_.c_str()), 0) << length << ": " << browse.file();
  }
}

TEST_F(ProgramBrowse, ANullFileBufferShowsNothing) {
  auto call = newCall();
  call->withFile = false;
  BrowseCall browse(call);
  // A dialog would keep the call waiting; TearDown then cancels it.
  ASSERT_TRUE(browse.waitForResult()) << "a dialog was shown without a file buffer";
  EXPECT_EQ(browse.result(), 1);
}

// tmqview browse, the person's way to the dialog: it prints the chosen path alone, or says on
// standard error that nothing was chosen, and why.
TEST_F(ProgramBrowse, TmqviewBrowsePrintsTheChoiceOrSaysThatThereIsNone) {
  struct Case {
    bool choose;
    uint32_t exitCode;
    std::string output;
    std::string errors;
  };
  // A console program's lines end in CR LF.
  const Case cases[] = {{true, 0, program_ + "\r\n", ""},
                        {false, 1, "", "nothing was chosen: the dialog was cancelled or closed\r\n"}};
  for (const Case& c : cases) {
    auto run = std::make_shared<testsupport::TmqviewRun>();
    std::thread caller([run, directory = temp().path()] {
      *run = testsupport::runTmqview("browse --title \"tmqview browse\" --dir \"" + directory +
                                     "\" --filter \"Viewers|*.exe|Everything|*\"");
    });
    HWND dialog = waitForDialogTitled("tmqview browse");
    EXPECT_NE(dialog, nullptr) << "tmqview's dialog never appeared";
    if (dialog) {
      EXPECT_EQ(fileTypes(dialog), (std::vector<std::string>{"Viewers", "Everything"}));
      if (c.choose)
        typeFileNameAndOpen(dialog, program_);
      else
        press(dialog, IDCANCEL);
    }
    caller.join();
    EXPECT_EQ(run->exitCode, c.exitCode) << run->errors;
    EXPECT_EQ(lstrcmpiA(run->output.c_str(), c.output.c_str()), 0) << run->output;
    EXPECT_EQ(run->errors, c.errors);
  }
}

}  // namespace
