// The names and paths that createSystemShortcut may give a new shortcut file, and the refusals
// that end it before any file is claimed.
#pragma once

#include <cstdint>
#include <string>

namespace tmquivw {

// Candidates are numbered 1 to this one.
constexpr int kLastShortcutCandidate = 99;

struct ShortcutCandidates {
  // 0, or what ends the operation before a claim: 123 (platform::kErrorInvalidName) for a name
  // that is not one plain file name, 2 for no desktop folder, 206
  // (platform::kErrorFilenameExceedsRange) when the last candidate's path would not fit a path
  // with its terminator.
  uint32_t refusal = 0;
  std::string name;    // the caller's name
  std::string folder;  // the desktop folder with one separator at its end

  // Candidate n (1 to kLastShortcutCandidate): the name, with " (n)" for n of 2 or more.
  std::string nameOf(int n) const;
  // The folder, the candidate's name and ".KVL".
  std::string pathOf(int n) const;
};

// The candidates for `name` (null counts as not plain; isPlainFileName with
// `deviceNamesReserved`) in `desktopFolder` ("" for none), whose parts `separator` divides. The
// name is judged first, then the folder, then the length.
ShortcutCandidates composeShortcutCandidates(const char* name, const std::string& desktopFolder, char separator,
                                             bool deviceNamesReserved);

}  // namespace tmquivw
