// The way the session launch comes by the system's own workstation profile: the decision alone,
// apart from the files it asks about and the steps that follow it, so that every caller that
// must take the same way (the launch, the benchmark's floor of it) makes the same decision.
#pragma once

namespace tmquivw {

enum class SystemProfileWay {
  kCopyDefaultFile,    // a numbered copy of the default file
  kWriteNumbered,      // a new profile under the first numbered name that can be claimed
  kStartRecorded,      // the recorded profile, as it is
  kWriteRecordedAnew,  // the recorded profile, gone, written anew where it was recorded
};

// `recorded`: the administration records a profile for the system. `templateIsDefaultFile`: its
// default file is the template of new profiles (else the default file is the emulator's private
// default profile). `defaultFileOpens()` and `recordedProfileOpens()` say whether those files
// open for reading; each is called only where its answer decides, the default file's first.
// Without a recorded profile the default file is copied when it opens, else a numbered profile
// is written. With one, a default file that is the template and opens is copied; else the
// recorded profile is started when it opens, and written anew when it does not.
template <typename DefaultFileOpens, typename RecordedProfileOpens>
SystemProfileWay chooseSystemProfileWay(bool recorded, bool templateIsDefaultFile, DefaultFileOpens defaultFileOpens,
                                        RecordedProfileOpens recordedProfileOpens) {
  if ((!recorded || templateIsDefaultFile) && defaultFileOpens()) return SystemProfileWay::kCopyDefaultFile;
  if (!recorded) return SystemProfileWay::kWriteNumbered;
  return recordedProfileOpens() ? SystemProfileWay::kStartRecorded : SystemProfileWay::kWriteRecordedAnew;
}

}  // namespace tmquivw
