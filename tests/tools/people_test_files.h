// Helpers for the tests of the builder's people, tactics and model files:
// a data folder built once per test run, and little-endian field readers.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/makedata/MakeData.h"

namespace peopletest {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

inline int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
                              static_cast<uint32_t>(b.at(at + 2)) << 16 |
                              static_cast<uint32_t>(b.at(at + 3)) << 24);
}

inline int16_t I16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8));
}

inline std::string ShortString(const std::vector<uint8_t>& b, size_t at, size_t field) {
  const size_t n = b.at(at);
  if (n >= field) return "<overlong>";
  return std::string(b.begin() + static_cast<long>(at) + 1, b.begin() + static_cast<long>(at + 1 + n));
}

// A fresh folder with this subsystem's files built into it (once per run).
struct BuiltFolder {
  std::filesystem::path dir;
  BuiltFolder() {
    dir = std::filesystem::temp_directory_path() / ("gv_people_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    makedata::Options options;
    options.root = dir;
    makedata::MakePeople(options);
    makedata::MakeTactics(options);
    makedata::MakeObjects(options);
  }
  ~BuiltFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

inline const std::filesystem::path& PeopleDataFolder() {
  static const BuiltFolder folder;
  return folder.dir;
}

}  // namespace peopletest
