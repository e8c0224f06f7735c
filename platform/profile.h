// INI files, read and written with the platform's private-profile operations, one key at a time
// or several keys of one section at once.
//
// On Windows: GetPrivateProfileStringA and WritePrivateProfileStringA. A file name without a
// folder lies in the Windows folder; section and key names are matched without regard to case;
// a read drops the blanks around a value and one pair of enclosing quotes, and cuts it to fit.
// Each write (a single key, or a whole batch) first takes the file's save lock
// (platform/win/profile_lock_win.h), so that processes saving into one file take turns: a lock
// held by another save for longer than a few seconds fails the write with
// kErrorSharingViolation, and a file whose full path does not fit kMaxPath is refused with
// kErrorFilenameExceedsRange, nothing written either way.
//
// On POSIX, an INI engine of our own with the same observable behaviour for what the module does:
// a file name without a folder lies in the working directory; names are matched without regard
// to ASCII case (bytes of 0x80 and above compare exactly); lines end at LF, CR LF or a lone CR,
// and a line of any length is one line, the same to a read and to a write: a section header is a
// line whose first byte after blanks is "[" and that holds a "]", its name what stands between
// that "[" and the line's last "]"; any other line that is not blank is a key, its name what
// stands before its first "=". The first matching section and key count. A NUL byte ends no
// line, but it ends the section name, key name or value it stands in, as the Windows operations
// keep them as C strings (so a key behind a hole of NULs in a sparse file is found). A file that
// opens with a UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian) is read as UTF-8 (a
// surrogate without its partner as U+FFFD) and written back in its own byte order, such a
// surrogate kept where the write does not change its line; an odd last byte is one more unit of
// that byte's value (its missing half zero; Windows, under Wine, pairs it with whatever byte its
// memory holds behind the file), made a whole unit when a line is written behind it.
//
// Memory is bounded whatever the file's size and the length of its lines: a read scans the file
// in pieces of 1 MiB (a file of that size or less in one read) into a buffer that the engine
// keeps for its next calls (four, for calls at the same time), so that a load maps no memory and
// faults in no page of its own; it passes the holes of a sparse file over and stops at the end of
// its section, and of a line it keeps no more than the names it looks for and the value that its
// buffer takes. A write holds the lines it writes and the bytes between the first and the last
// line it changes (at most 1 MiB, else a batch goes key by key), written from the read's buffer
// for a file of at most 1 MiB, else copied from the file with the rest, holes of a sparse file
// staying holes. A write keeps every other line byte for byte and writes its own lines with CR
// LF. It opens the file through its path as the kernel resolves it, so the kernel's rules for
// symbolic links (fs.protected_symlinks) apply to it as to any open, and it holds an exclusive
// lock on the folder that the file stands in and one on the file itself while it reads, changes
// and commits it, so that concurrent writers through any of its names lose no key. It waits at
// most 5 seconds for a lock that another process holds (any reader may hold one), then fails
// with kErrorSharingViolation, the file untouched; a folder it may not read, and a file system
// that takes no such lock, go on without it. What it writes, as on Windows:
//  - it needs write permission on the file itself (else kErrorAccessDenied, the file untouched);
//  - a symbolic link is followed and the file it names written (created when missing; the link
//    stays);
//  - the file keeps its owner and group, exactly its mode, its extended attributes and ACL, its
//    other names (hard links) and the holes of a sparse file;
//  - it is replaced in one step where a new file can keep all of that: a file of one name, in a
//    folder the process may write, whose new file takes its owner, attributes, ACL and mode. The
//    new file has no name until it is whole (O_TMPFILE, then linked to a hidden name of random
//    bytes and renamed over the old one; where the file system has no O_TMPFILE, written under
//    such a name, created with O_EXCL), is private (0600; a new profile 0666 less the umask) until
//    it is dressed as the old file, and is flushed before the rename, the folder after. A crash
//    or a full disk leaves the old file or the new one (and, from the moment between the link and
//    the rename, at the rarest a whole copy under its hidden name). The folder is never listed
//    and nothing beside the file is removed;
//  - any other file (of several names, another user's that it may write, in a folder it may not
//    write, or with attributes a new file cannot take) is rewritten in place: the same bytes, its
//    holes kept, but a crash there may leave it half written.
// A write with a null argument, a blank key name, or a line break in any text is refused with
// kErrorInvalidParameter; a read with a null section or key gives the fallback. The errors are
// the Windows numbers (kErrorDiskFull, kErrorAccessDenied, kErrorPathNotFound, …).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Reads one key into `buffer` (`size` bytes, always terminated); `fallback` when the file,
// section or key is missing. Gives the number of characters copied.
uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer, uint32_t size,
                           const char* file);

// Writes one key, creating the file and the section when they are missing. On failure gives
// false, and lastErrorCode() tells why.
bool writeProfileString(const char* section, const char* key, const char* value, const char* file);

// One key of a batch read: its name, its fallback and its buffer in; `copied`, what
// readProfileString would give for it, out.
struct ProfileRead {
  const char* key;
  const char* fallback;
  char* buffer;
  uint32_t size;
  uint32_t copied;
};

// Reads several keys of one section, each with the result that readProfileString gives for it,
// and tells whether a file was there to read: 0 when one was (or a FIFO or device, which reads as
// an empty file), else the Windows number of why not, the reads then giving their fallbacks:
// kErrorFileNotFound or kErrorPathNotFound when nothing stands at the path, kErrorAccessDenied
// for a folder or a file that may not be read. On Windows an existence test, an open and one
// private-profile read per key; on POSIX one open, one fstat and the reads of the bytes needed.
uint32_t readProfileStrings(const char* section, ProfileRead* reads, size_t count, const char* file);

struct ProfileWrite {
  const char* key;
  const char* value;
};

// Writes several keys of one section, in order, leaving the file as the single writes one after
// another would. On Windows one private-profile write per key under one save lock, stopping at
// the first failure (the keys before it written); on POSIX all or nothing: one locked read and
// one write of the file, and on failure (the first key's refusal, or the write's) the file as it
// was, except where the batch is written key by key under the one lock: its changes lie more than
// 1 MiB apart, or a key's name holds "=" or opens with "[" or a byte of a byte-order mark, so
// that its line may change what the keys after it find. On failure gives false, and lastErrorCode() tells why.
bool writeProfileStrings(const char* section, const ProfileWrite* writes, size_t count, const char* file);

}  // namespace platform
