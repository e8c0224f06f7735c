// tmqview browse: the program browse dialog.
#include <cstdio>
#include <string>

#include "platform/limits.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/module.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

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
  const int32_t result = module().browseForProgram(nullptr, parsed.has("--title") ? title.c_str() : nullptr, file,
                                                   parsed.has("--filter") ? filter.c_str() : nullptr,
                                                   parsed.has("--dir") ? directory.c_str() : nullptr);
  // Standard output holds the chosen path alone, so that a script can take it as it is.
  const bool chosen = result == 0;
  if (!chosen) std::fprintf(stderr, "nothing was chosen: %s\n", whyNothingWasChosen().c_str());
  if (parsed.json) {
    Report report(true);
    if (chosen)
      report.text("file", file);
    else
      report.none("file");
    report.print();
  } else if (chosen) {
    std::printf("%s\n", printable(file).c_str());
  }
  return chosen ? 0 : 1;
}

}  // namespace

std::vector<Command> browseCommands() {
  return {
      {"browse", "let the user pick a program file in the Open dialog",
       std::string("tmqview browse [--title T] [--dir D] [--filter F] [--json]\n"
                   "  Shows the Open dialog, preset to program files, and prints the chosen file's path alone\n"
                   "  (exit 0; with --json as {\"file\": PATH}), or says on standard error that nothing was\n"
                   "  chosen, and why as far as tmqview can see (exit 1; with --json {\"file\": null} on\n"
                   "  standard output).\n"
                   "  --title T   the dialog's title (default: the dialog's own)\n"
                   "  --dir D     the folder the dialog opens in\n"
                   "  --filter F  the file types instead of the built-in ones: names and patterns\n"
                   "              separated by |, as \"") +
           kFilterExample + "\"\n",
       runBrowse},
  };
}

}  // namespace tmqview
