// A small stand-in for the user's registry hive: keys hold named binary
// values, kept in one file under the configuration folder. Opening a key
// without creating it finds nothing unless something created it before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class Registry {
 public:
  Registry();  // on HKEY_CURRENT_USER
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  bool OpenKey(const std::string& key, bool can_create);
  void CloseKey();
  bool ValueExists(const std::string& name) const;
  // Reads a binary value of exactly size bytes; false when absent or sized otherwise.
  bool ReadBinaryData(const std::string& name, void* data, size_t size) const;
  // Writes a binary value; the hive file is rewritten at once.
  bool WriteBinaryData(const std::string& name, const void* data, size_t size);

 private:
  std::string key_;
  bool open_ = false;
};

}  // namespace plat
