// Gives back, when a DLL is unloaded, what its statically linked C++ runtime took at load and
// would otherwise leave behind in the host process: the emergency pool for exception objects
// (about 19 KiB on i686), which libstdc++ frees only in __gnu_cxx::__freeres, its documented hook for
// leak checkers. Compiled into each DLL of ours, not taken from a static library, so that the
// linker keeps it. The shared objects on Linux share the system's runtime, whose pool is the
// process's: they never compile this.
// The runtime's own names for its hook, declared here as libstdc++ defines them.
namespace __gnu_cxx {       // NOLINT(bugprone-reserved-identifier): the runtime's namespace
void __freeres() noexcept;  // NOLINT(bugprone-reserved-identifier): the runtime's function
}  // namespace __gnu_cxx

namespace {

// Built before, and so destroyed after, every other static object of the DLL: nothing that
// could still throw runs after it.
struct RuntimeRelease {
  ~RuntimeRelease() { __gnu_cxx::__freeres(); }
};

__attribute__((init_priority(101))) RuntimeRelease runtimeRelease;

}  // namespace
