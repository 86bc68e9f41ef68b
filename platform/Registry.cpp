/*
 * Emulates registry keys holding binary values on top of one text file. A Registry object
 * remembers only the name of its open key; each lookup or write parses the whole file into a Hive,
 * finds the key again by name, and a change writes the whole Hive back. Nothing is cached between
 * calls, so changes made through another object are seen at the next call. OpenKey must succeed
 * before values can be read or written.
 */
#include "platform/Registry.h"

#include <cstring>
#include <fstream>

#include "platform/Files.h"

namespace plat {

namespace {

// The hive file: a readable text file, one "[key]" line per key followed by
// its "name=hexbytes" lines. Characters that would break a line are written
// as %XX.
constexpr const char* kHiveFile = "registry.txt";

struct HiveValue {
  std::string name;
  std::vector<uint8_t> data;
};
struct HiveKey {
  std::string name;
  std::vector<HiveValue> values;
};
using Hive = std::vector<HiveKey>;

// Folds only ASCII letters, independent of locale; other bytes must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::filesystem::path HivePath() { return ConfigFolder() / kHiveFile; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kHex[] = "0123456789abcdef";

std::string Escape(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // Unsigned, so that bytes from 0x80 up do not look like control characters and c >> 4 stays a
    // valid index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    // Brackets and '=' are the hive's own syntax and '%' starts an escape, so "a=b" is written as
    // "a%3db".
    if (c < 0x20 || c == 0x7f || c == '%' || c == '=' || c == '[' || c == ']') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: "%41" passes with i = 0 and size 3, while "%4" is rejected.
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// An empty string decodes to no bytes and succeeds, so a value of size zero can be stored.
bool DecodeBytes(const std::string& hex, std::vector<uint8_t>& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// A missing or unreadable hive is an empty one; malformed lines are skipped.
Hive LoadHive() {
  Hive hive;
  std::ifstream in(HivePath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Differing first and last characters mean at least two of them, so size() - 2 below cannot
    // wrap.
    if (line.front() == '[' && line.back() == ']') {
      HiveKey key;
      if (Unescape(line.substr(1, line.size() - 2), key.name) && !key.name.empty())
        hive.push_back(std::move(key));
      continue;
    }
    // The first '=' is the separator, because Escape never leaves one inside a name.
    const size_t eq = line.find('=');
    if (eq == std::string::npos || hive.empty()) continue;
    HiveValue value;
    if (Unescape(line.substr(0, eq), value.name) && DecodeBytes(line.substr(eq + 1), value.data))
      hive.back().values.push_back(std::move(value));
  }
  return hive;
}

// The text is built from the hive alone, so comments and lines that LoadHive skipped are gone
// after the next save.
bool SaveHive(const Hive& hive) {
  std::string text = "# Grassvane settings: [key] lines, then name=hex bytes of each value\n";
  for (const HiveKey& key : hive) {
    text += "[" + Escape(key.name) + "]\n";
    for (const HiveValue& value : key.values) {
      text += Escape(value.name) + "=";
      for (uint8_t b : value.data) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
      }
      text += "\n";
    }
  }
  return WritePathReplacing(HivePath(), text.data(), text.size());
}

// The first match wins. The pointer leads into the hive's vector and is dead once a key is added
// or the hive goes out of scope.
HiveKey* FindKey(Hive& hive, const std::string& name) {
  for (HiveKey& key : hive)
    if (SameIgnoringCase(key.name, name)) return &key;
  return nullptr;
}

const HiveValue* FindValue(const HiveKey& key, const std::string& name) {
  for (const HiveValue& value : key.values)
    if (SameIgnoringCase(value.name, name)) return &value;
  return nullptr;
}

// The key as stored: without leading or trailing separators.
std::string NormalKey(const std::string& key) {
  // "\Software\Game\" becomes "Software\Game"; a name of nothing but backslashes becomes empty,
  // which OpenKey refuses.
  size_t first = 0, last = key.size();
  while (first < last && key[first] == '\\') ++first;
  while (last > first && key[last - 1] == '\\') --last;
  return key.substr(first, last - first);
}

}  // namespace

Registry::Registry() = default;
Registry::~Registry() = default;

bool Registry::OpenKey(const std::string& key, bool can_create) {
  // Closing first means that a failed open leaves no key open, not the previous one.
  CloseKey();
  const std::string name = NormalKey(key);
  if (name.empty()) return false;
  Hive hive = LoadHive();
  if (HiveKey* found = FindKey(hive, name)) {
    // Keeps the spelling already in the file, not the caller's.
    key_ = found->name;
  } else {
    if (!can_create) return false;
    hive.push_back({name, {}});
    if (!SaveHive(hive)) return false;
    key_ = name;
  }
  open_ = true;
  return true;
}

void Registry::CloseKey() {
  key_.clear();
  open_ = false;
}

bool Registry::ValueExists(const std::string& name) const {
  if (!open_) return false;
  Hive hive = LoadHive();
  const HiveKey* key = FindKey(hive, key_);
  return key && FindValue(*key, name);
}

bool Registry::ReadBinaryData(const std::string& name, void* data, size_t size) const {
  if (!open_) return false;
  Hive hive = LoadHive();
  const HiveKey* key = FindKey(hive, key_);
  const HiveValue* value = key ? FindValue(*key, name) : nullptr;
  // The size must match exactly; on any failure data is left untouched.
  if (!value || value->data.size() != size) return false;
  // An empty vector's data() may be null, which memcpy must not be given.
  if (size > 0) std::memcpy(data, value->data.data(), size);
  return true;
}

bool Registry::WriteBinaryData(const std::string& name, const void* data, size_t size) {
  if (!open_) return false;
  Hive hive = LoadHive();
  HiveKey* key = FindKey(hive, key_);
  if (!key) {  // removed behind our back: an open key keeps existing
    hive.push_back({key_, {}});
    // Taken after push_back, which may have moved the keys.
    key = &hive.back();
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> blob(bytes, bytes + size);
  for (HiveValue& value : key->values) {
    if (SameIgnoringCase(value.name, name)) {
      // Replaces the bytes but keeps the stored spelling of the name. Returning right after the
      // move means the emptied blob never reaches the push_back below.
      value.data = std::move(blob);
      return SaveHive(hive);
    }
  }
  key->values.push_back({name, std::move(blob)});
  return SaveHive(hive);
}

}  // namespace plat
