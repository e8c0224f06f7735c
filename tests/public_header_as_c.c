/* The callers' header read by C compilers as strictly as they read: built as C90 and as C99 with
   every warning an error (never run), so that a construct from C++ or a later C, such as a
   line comment, fails the build. */
#include <tmquivw/tmquivw.h>

int startNavigatorFromC(void);

int startNavigatorFromC(void) { return (int)startNvg("SYS1", 1); }
