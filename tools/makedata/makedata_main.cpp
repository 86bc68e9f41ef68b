// makedata [--reset] DIR: writes the game's data tree into DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/makedata/MakeData.h"

namespace {

constexpr char Usage[] =
    "usage: makedata [--reset] DIR\n"
    "  writes the game's data tree into DIR\n"
    "  --reset  overwrite the player's files (team set, options) too\n";

}  // namespace

// Parses all arguments before touching the disk, so a usage error writes nothing; status 0 means
// every Make step returned.
int main(int argc, char** argv) {
  makedata::Options options;
  const char* root = nullptr;
  int folders = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--reset") == 0) {
      options.reset_player_files = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      std::fputs(Usage, stdout);
      return 2;
    } else if (arg[0] == '-') {
      // Never taken for the folder: a data tree named "--force" helps nobody.
      std::fprintf(stderr, "makedata: unknown option %s\n%s", arg, Usage);
      return 2;
    } else {
      // A later folder replaces an earlier one, but the count still rises: "a b" gives folders = 2
      // and is refused below.
      root = arg;
      ++folders;
    }
  }
  // Exactly one folder also guarantees that root is not null when it becomes a path.
  if (folders != 1) {
    std::fputs(Usage, stderr);
    return 2;
  }
  options.root = root;
  // Creates DIR itself too when it is absent; existing folders are left as they are.
  std::filesystem::create_directories(options.root / "replays");
  makedata::MakeGraphics(options);
  makedata::MakeAudio(options);
  makedata::MakePeople(options);
  makedata::MakeTactics(options);
  makedata::MakeObjects(options);
  return 0;
}
