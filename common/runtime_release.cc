// Gives back, when a DLL (or a shared object) is unloaded, what its statically linked C++ runtime took at load and
// would otherwise leave behind in the host process: the emergency pool for exception objects
// (about 19 KiB on i686, 71 KiB on x86-64), which libstdc++ frees only in __gnu_cxx::__freeres, its documented hook for
// leak checkers. Compiled into each DLL and shared object of ours, not taken from a static library, so that the
// linker keeps it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

// Built before, and so destroyed after, every other static object of the DLL: nothing that
// could still throw runs after it.
struct RuntimeRelease {
  ~RuntimeRelease() { __gnu_cxx::__freeres(); }
};

__attribute__((init_priority(101))) RuntimeRelease runtimeRelease;

}  // namespace
