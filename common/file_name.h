// Texts from callers that become one part of a path.
#pragma once

// Whether `name` can stand as one plain name inside a folder: not null or empty, not "." or "..",
// and without "\", "/", ":" or control characters (DEL included), so that it can neither leave
// the folder nor break the line of a file it is written into.
bool isPlainFileName(const char* name);
