// A program's own operator new and delete, as a caller may replace them: each block carries a
// header with a mark before the address handed out, so a block that the module's allocator made
// and this delete frees, or one made here and freed with free(), aborts at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kHeader = 32;
constexpr unsigned kMark = 0x7e57b10cU;

void* allocate(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, &kMark, sizeof kMark);
  return block + kHeader;
}

void release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  unsigned mark = 0;
  std::memcpy(&mark, block, sizeof mark);
  if (mark != kMark) {
    std::fprintf(stderr, "operator delete: a block that this operator new did not make\n");
    std::abort();
  }
  std::memset(block, 0, sizeof mark);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }
