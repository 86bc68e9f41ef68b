/*
 * Writes one built file below the output root, leaving the disk alone when the content already
 * matches.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/makedata/MakeData.h"

namespace makedata {

void WriteDataFile(const Options& options, const std::string& relative, const std::vector<uint8_t>& bytes,
                   bool player_file) {
  const auto path = options.root / relative;
  // An existing player file is kept whatever it holds, unless a reset is asked for; a missing one
  // is still created.
  if (player_file && !options.reset_player_files && std::filesystem::exists(path)) return;
  std::filesystem::create_directories(path.parent_path());
  // Skip an unchanged file so its time stamp (and anything built on it) stays.
  {
    // The inner scope closes this reader before the same path is truncated.
    std::ifstream old(path, std::ios::binary);
    if (old) {
      std::vector<uint8_t> current((std::istreambuf_iterator<char>(old)), {});
      if (current == bytes) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also sets the stream's error state, so it ends here too.
  if (!out) {
    std::fprintf(stderr, "makedata: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

}  // namespace makedata
