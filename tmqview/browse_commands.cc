// tmqview browse: the program browse dialog.
#include <cstdio>
#include <string>

#include "module/tmquivw.h"
#include "platform/limits.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"

namespace tmqview {
namespace {

// A filter given on the command line separates its texts with "|", as "Programs|*.exe|All|*.*";
// the dialog wants each text ended by NUL and the list by a second one.
std::string dialogFilter(const std::string& text) {
  if (text.empty()) throw UsageError("--filter needs at least one name and pattern");
  std::string filter = text;
  for (char& character : filter)
    if (character == '|') character = '\0';
  filter.push_back('\0');
  return filter;
}

int runBrowse(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--title", "--dir", "--filter"}, 0);
  const std::string title = parsed.text("--title", "");
  const std::string directory = parsed.text("--dir", "");
  const std::string filter = parsed.has("--filter") ? dialogFilter(parsed.text("--filter", "")) : "";
  char file[platform::kMaxPath] = {};
  const int32_t result = browseForProgram(nullptr, parsed.has("--title") ? title.c_str() : nullptr, file,
                                          parsed.has("--filter") ? filter.c_str() : nullptr,
                                          parsed.has("--dir") ? directory.c_str() : nullptr);
  if (result != 0) {
    std::printf("nothing was chosen\n");
    return 1;
  }
  std::printf("%s\n", file);
  return 0;
}

}  // namespace

std::vector<Command> browseCommands() {
  return {
      {"browse", "let the user pick a program file in the Open dialog",
       "tmqview browse [--title T] [--dir D] [--filter F]\n"
       "  Shows the Open dialog, preset to program files, and prints the chosen file's path\n"
       "  (exit 0), or says that nothing was chosen (exit 1).\n"
       "  --title T   the dialog's title (default: the dialog's own)\n"
       "  --dir D     the folder the dialog opens in\n"
       "  --filter F  the file types instead of the built-in ones: names and patterns\n"
       "              separated by |, as \"Programs|*.exe|All files|*.*\"\n",
       runBrowse},
  };
}

}  // namespace tmqview
