// The module's entry point. It reports success for every notification and does nothing else:
// the trace channel is a static object, built and destroyed by the runtime around this call.
extern "C" int __stdcall DllMain(void* /*instance*/, unsigned long /*reason*/, void* /*reserved*/) { return 1; }
