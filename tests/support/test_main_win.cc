// The test programs' main. Standard output is switched to binary mode: in text mode the runtime
// ends each line in CR LF, and ctest's test discovery reads `--gtest_list_tests` line by line,
// so a CR would become part of every test suite's name.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
