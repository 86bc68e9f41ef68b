// makedata [--reset] DIR: writes the game's data tree into DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/makedata/MakeData.h"

int main(int argc, char** argv) {
  makedata::Options options;
  int arg = 1;
  if (arg < argc && std::strcmp(argv[arg], "--reset") == 0) {
    options.reset_player_files = true;
    ++arg;
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr, "usage: makedata [--reset] DIR\n");
    return 2;
  }
  options.root = argv[arg];
  std::filesystem::create_directories(options.root / "replays");
  makedata::MakeGraphics(options);
  makedata::MakeAudio(options);
  makedata::MakePeople(options);
  makedata::MakeTactics(options);
  makedata::MakeObjects(options);
  return 0;
}
