// A caller linking its own library, whose undefined name must stop the link.
#include <tmquivw/tmquivw.h>

void helperEntry();

int main() {
  helperEntry();
  return isOption7Enabled();
}
