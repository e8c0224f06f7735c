#include "common/file_name.h"

#include <cstring>

bool isPlainFileName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c) {
    const unsigned char character = static_cast<unsigned char>(*c);
    if (character < 0x20 || character == 0x7f || std::strchr("\\/:", character)) return false;
  }
  return true;
}
