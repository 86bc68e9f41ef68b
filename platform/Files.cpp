/*
 * Turns Windows-style game names into real paths and reads, writes, lists and deletes files
 * through them. A name is split into components, each component is matched against the entries on
 * disk, and the result must still lie inside its root once links are followed; only then is the
 * file opened. Reads try the data folder and then the shipped one, while writes and deletes
 * resolve against the data folder alone. The roots are worked out on each call from g_files, the
 * environment and the executable's place, so a changed setting takes effect with the next call.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

struct FilesState {
  fs::path data_folder;         // empty: the default
  // An optional, because a set but empty path has its own meaning: there is no shipped data.
  std::optional<fs::path> shipped_folder;  // nothing: the default
  long write_fault_after = -1;  // test hook: replace-writes fail after this many bytes
};
FilesState g_files;

// ASCII only and independent of the locale; bytes above 127 pass unchanged, so accented letters
// match only in the same case.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// Splits a game name into its components. Refuses names that could leave the
// data folder: absolute ones, drive letters, ".." anywhere, embedded NULs.
std::optional<std::vector<std::string>> SplitGameName(const std::string& name) {
  // A NUL would end the name early at c_str(), so the path opened would differ from the name
  // checked.
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  if (name[0] == '\\' || name[0] == '/') return std::nullopt;
  std::vector<std::string> parts;
  std::string part;
  // Ends one component. Empty ones and "." are dropped, so "a\\.\b" gives "a" and "b"; ".."
  // refuses the whole name instead of being resolved.
  auto flush = [&]() -> bool {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
    return true;
  };
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!flush()) return std::nullopt;
    } else {
      part += c;
    }
  }
  // The last component has no separator behind it and needs a flush of its own.
  if (!flush()) return std::nullopt;
  if (!parts.empty()) {
    const std::string& first = parts.front();
    const bool drive = first.size() >= 2 && first[1] == ':' &&
                       ((first[0] >= 'A' && first[0] <= 'Z') || (first[0] >= 'a' && first[0] <= 'z'));
    if (drive) return std::nullopt;
  }
  // The list can be empty, as for ".": that stands for the root itself, which ResolveExisting
  // accepts and ResolveForWrite refuses.
  return parts;
}

bool Exists(const fs::path& p) {
  struct stat st;
  // lstat looks at the link itself, so a dangling link counts as existing and StaysInside decides
  // about it.
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of folder whose name matches component: the exact name when it
// exists, else the first case-insensitive match in sorted order (so the
// choice does not depend on listing order).
std::optional<std::string> MatchComponent(const fs::path& folder, const std::string& component) {
  if (Exists(folder / component)) return component;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    // The smallest in byte order wins: of "Audio" and "AUDIO", both matching "audio", "AUDIO" is
    // taken, as 'U' sorts before 'u'.
    if (SameIgnoringCase(candidate, component) && (!best || candidate < *best)) best = candidate;
  }
  ::closedir(dir);
  return best;
}

// True when path, with every symbolic link followed, stays inside root.
// Links are followed only as far as they keep to the data folder.
bool StaysInside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  // A dangling link could point anywhere once something creates its target.
  fs::path prefix;
  // Tests each leading part in turn: for "/d/a/b" that is "/", "/d", "/d/a" and "/d/a/b".
  for (const fs::path& part : path) {
    prefix /= part;
    struct stat st;
    if (::lstat(prefix.c_str(), &st) != 0) break;
    if (S_ISLNK(st.st_mode)) {
      (void)fs::canonical(prefix, ec);
      // canonical needs every part to exist, so it fails for a dangling link and for links that
      // form a loop.
      if (ec) return false;
    }
  }
  const fs::path real_root = fs::weakly_canonical(root, ec);
  if (ec) return false;
  // The weak form accepts a missing tail, which ResolveForWrite needs for files not yet created.
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto r = real_root.begin();
  auto p = real.begin();
  // Compares whole components, not text, so "/data2/x" does not count as inside "/data".
  for (; r != real_root.end(); ++r, ++p) {
    if (r->empty()) continue;  // trailing separator of the root
    if (p == real.end() || *p != *r) return false;
  }
  return true;
}

// Removes "." and ".." by text alone, without following links. If the current directory cannot be
// found, p comes back unchanged.
fs::path Absolute(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  return ec ? p : abs.lexically_normal();
}

// write may take fewer bytes than asked, so the loop goes on with the rest. Size 0 succeeds
// without a call.
bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CreateParentFolders(const fs::path& file) {
  std::error_code ec;
  const fs::path parent = file.parent_path();
  if (parent.empty()) return true;
  fs::create_directories(parent, ec);
  // The second test catches a parent that exists but is no folder.
  return !ec && fs::is_directory(parent, ec);
}

// Syncing the folder makes the rename itself last through a crash. It is best effort: by then the
// new file is already in place, so a failure is not reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A replace-write goes through ".NAME.part-" and six letters or digits from
// mkstemp, beside the file it replaces; a link is replaced through its target.
constexpr char kPartMark[] = ".part-";
// mkstemp wants exactly six X at the end of its template; IsPartOf counts on the same length.
constexpr size_t kPartUnique = 6;

// Also works for a file that does not exist yet. When the lookup fails, path is used as it stands.
fs::path ReplaceTarget(const fs::path& path) {
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

std::string PartPrefix(const fs::path& target) { return "." + target.filename().string() + kPartMark; }

// Length, prefix and alphabet must all fit. For "save.dat" the prefix ".save.dat.part-" has 15
// characters, so only names of 21 qualify.
bool IsPartOf(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kPartUnique || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Windows-style wildcard match, ASCII case-insensitive: "*" any run of
// characters, "?" exactly one.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // star is the place of the last "*" and resume the point in name from which the pattern behind
  // it is tried. With "*.tac" on "a.b.tac", the first "." matches, "t" fails against "b", and the
  // search restarts one character further until ".tac" fits at the end.
  size_t p = 0, n = 0, star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string::npos) {
      // The last "*" takes one more character. Earlier stars need no second try, since each
      // already took the shortest run that worked.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over means the name was too short: "a?" does not match "a".
  return p == pattern.size();
}

}  // namespace

fs::path ExecutableFolder() {
  std::error_code ec;
  // On Linux this link names the running binary, whatever the current directory or the way it was
  // started.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return Absolute(fs::current_path(ec));
  return exe.parent_path();
}

namespace {

// The one entry "gfx", in exactly this case, is the whole test.
bool HoldsGameData(const fs::path& folder) { return Exists(folder / "gfx"); }

// For a program in /usr/bin this gives /usr/share/grassvane.
fs::path InstalledDataFolder() { return (ExecutableFolder().parent_path() / "share" / "grassvane").lexically_normal(); }

// Installed: the program in PREFIX/bin with no data beside it, the shipped
// data in PREFIX/share/grassvane. A copy run from its build folder has the
// data beside it and keeps to that folder alone.
bool RunsInstalled() {
  // A data folder chosen by the setter or the environment switches installed mode off. Both are
  // looked at on every call, before the cached answer.
  if (!g_files.data_folder.empty()) return false;
  if (const char* env = std::getenv("GRASSVANE_DATA"); env && *env) return false;
  // Worked out once, on the first call that gets here; data folders added or removed later do not
  // change it while the program runs.
  static const bool installed = !HoldsGameData(ExecutableFolder()) && HoldsGameData(InstalledDataFolder());
  return installed;
}

}  // namespace

fs::path UserDataFolder() {
  // A relative XDG_DATA_HOME is ignored. Without HOME too, the result is /.local/share/grassvane.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "grassvane";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / ".local" / "share" / "grassvane";
}

fs::path DataFolder() {
  if (!g_files.data_folder.empty()) return g_files.data_folder;
  // A relative value is taken from the current directory at the time of each call.
  if (const char* env = std::getenv("GRASSVANE_DATA"); env && *env) return Absolute(env);
  if (RunsInstalled()) return UserDataFolder();
  return ExecutableFolder();
}

fs::path ShippedDataFolder() {
  if (g_files.shipped_folder) return *g_files.shipped_folder;
  // Callers must test for the empty path before they use it as a root.
  return RunsInstalled() ? InstalledDataFolder() : fs::path();
}

void SetDataFolder(const fs::path& folder) {
  g_files.data_folder = folder.empty() ? fs::path() : Absolute(folder);
  // Because this forgets the shipped folder, SetDataFolder has to be called before
  // SetShippedDataFolder when both are set.
  g_files.shipped_folder.reset();
}

void SetShippedDataFolder(const fs::path& folder) { g_files.shipped_folder = Absolute(folder); }

namespace {

// Builds the path with the spelling found on disk, so "audio\MUSIC.WAV" may become
// Audio/music.wav. One match is taken per level; the walk does not go back to try another folder
// whose name differs only in case.
std::optional<fs::path> ResolveIn(const fs::path& root, const std::vector<std::string>& parts) {
  fs::path current = root;
  for (const std::string& part : parts) {
    const auto match = MatchComponent(current, part);
    if (!match) return std::nullopt;
    current /= *match;
  }
  // With no parts the loop does nothing, and this test is what notices a missing root.
  if (!Exists(current) || !StaysInside(root, current)) return std::nullopt;
  return current;
}

}  // namespace

std::optional<fs::path> ResolveExisting(const std::string& game_name) {
  const auto parts = SplitGameName(game_name);
  if (!parts) return std::nullopt;
  // Matching is done for each root by itself, so a file in the data folder hides a shipped one
  // even when their names differ in case.
  if (auto found = ResolveIn(DataFolder(), *parts)) return found;
  // The player's own copy comes first; the shipped data stands behind it.
  if (const fs::path shipped = ShippedDataFolder(); !shipped.empty()) return ResolveIn(shipped, *parts);
  return std::nullopt;
}

std::optional<fs::path> ResolveForWrite(const std::string& game_name) {
  const auto parts = SplitGameName(game_name);
  if (!parts || parts->empty()) return std::nullopt;
  const fs::path root = DataFolder();
  fs::path current = root;
  bool matching = true;
  for (const std::string& part : *parts) {
    if (matching) {
      if (const auto match = MatchComponent(current, part)) {
        current /= *match;
        continue;
      }
      // Below a missing folder nothing can match, so the rest is added as written: with only
      // "Replays" there, "replays\new\a.gvr" becomes Replays/new/a.gvr.
      matching = false;
    }
    current /= part;
  }
  if (!StaysInside(root, current)) return std::nullopt;
  return current;
}

long ReadFileBytes(const std::string& game_name, void* buffer, size_t max_bytes) {
  const auto path = ResolveExisting(game_name);
  if (!path) return -1;
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // Asked of the open descriptor, so the answer is about the very file that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  size_t total = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (total < max_bytes) {
    const ssize_t n = ::read(fd, out + total, max_bytes - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A read error keeps what has arrived and returns that count, unlike ReadPath, which gives
      // up the whole result.
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  ::close(fd);
  return static_cast<long>(total);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& game_name) {
  const auto path = ResolveExisting(game_name);
  if (!path) return std::nullopt;
  return ReadPath(*path, SIZE_MAX);
}

std::optional<std::vector<uint8_t>> ReadPath(const fs::path& path, size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  // The size is only a hint for the allocation, held to max_bytes; the loop reads until the end of
  // the file or the limit.
  bytes.reserve(std::min(static_cast<size_t>(std::max<off_t>(st.st_size, 0)), max_bytes));
  uint8_t chunk[65536];
  while (bytes.size() < max_bytes) {
    // The last request is cut to what the limit leaves: with max_bytes 70000, a full first chunk
    // of 65536 is followed by a request for 4464.
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, max_bytes - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

std::optional<uint64_t> GameFileSize(const std::string& game_name) {
  const auto path = ResolveExisting(game_name);
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool WritePathReplacing(const fs::path& path, const void* data, size_t size) {
  if (path.empty() || !CreateParentFolders(path)) return false;
  // Write through a link to its target, so the link itself survives.
  const fs::path target = ReplaceTarget(path);
  const fs::path folder = target.parent_path();
  // The temporary has to be in the target's own folder, since rename cannot cross file systems.
  std::string temp = (folder / (PartPrefix(target) + std::string(kPartUnique, 'X'))).string();
  // mkstemp writes the chosen letters into temp, which then holds the real name for rename and
  // unlink.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;

  // Keep the old file's permissions; a new file gets the usual ones.
  struct stat old;
  ::fchmod(fd, ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

  const auto* bytes = static_cast<const uint8_t*>(data);
  bool ok;
  // A write of exactly the limit still succeeds: with 10 set, 10 bytes pass and 11 fail. The
  // failure takes the same cleanup path as a real one.
  if (g_files.write_fault_after >= 0 && static_cast<size_t>(g_files.write_fault_after) < size) {
    WriteAll(fd, bytes, static_cast<size_t>(g_files.write_fault_after));
    ok = false;
  } else {
    ok = WriteAll(fd, bytes, size);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failure; the other way round the descriptor
  // would leak.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  // Up to the rename the old file is untouched, so removing the temporary restores the earlier
  // state.
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool WriteFileReplacing(const std::string& game_name, const void* data, size_t size) {
  const auto path = ResolveForWrite(game_name);
  return path && WritePathReplacing(*path, data, size);
}

// Must not run during a replace-write of the same file, whose live temporary has the same kind of
// name.
void RemoveReplaceLeftovers(const std::string& game_name) {
  const auto path = ResolveForWrite(game_name);
  if (!path) return;
  const fs::path target = ReplaceTarget(*path);
  const fs::path folder = target.parent_path();
  const std::string prefix = PartPrefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<fs::path> leftovers;
  while (dirent* entry = ::readdir(dir)) {
    const fs::path candidate = folder / entry->d_name;
    struct stat st;
    // Only plain files: a folder or link of that name is not ours.
    if (IsPartOf(entry->d_name, prefix) && ::lstat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      leftovers.push_back(candidate);
  }
  ::closedir(dir);
  // Deleted only after the listing is closed, so the folder does not change while it is being
  // read.
  for (const fs::path& leftover : leftovers) ::unlink(leftover.c_str());
}

// Not a replace-write: a failure can leave part of the bytes at the end. A file that exists only
// in the shipped data is not copied first; a new one starts in the data folder and hides it from
// then on.
bool AppendFile(const std::string& game_name, const void* data, size_t size) {
  const auto path = ResolveForWrite(game_name);
  if (!path || !CreateParentFolders(*path)) return false;
  const int fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool CopyShippedFile(const std::string& game_name) {
  const auto parts = SplitGameName(game_name);
  if (!parts) return false;
  // Anything already there under that name, in any case, is kept and counts as success.
  if (ResolveIn(DataFolder(), *parts)) return true;
  const fs::path shipped = ShippedDataFolder();
  const auto from = shipped.empty() ? std::nullopt : ResolveIn(shipped, *parts);
  if (!from) return false;
  // The data folder was just found to have no such name, so this read falls through to the shipped
  // file.
  const auto bytes = ReadWholeFile(game_name);
  return bytes && WriteFileReplacing(game_name, bytes->data(), bytes->size());
}

bool DeleteGameFile(const std::string& game_name) {
  // Only the player's own files: the shipped data is never touched.
  const auto parts = SplitGameName(game_name);
  const auto path = parts ? ResolveIn(DataFolder(), *parts) : std::nullopt;
  // A link that leads out of the data folder does not resolve and is therefore not deleted either.
  if (!path) return false;
  struct stat st;
  // Folders are not files: the game deletes files only.
  if (::lstat(path->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path->c_str()) == 0;
}

std::vector<std::string> FindFiles(const std::string& game_pattern) {
  std::vector<std::string> found;
  const auto parts = SplitGameName(game_pattern);
  if (!parts || parts->empty()) return found;
  const std::string& pattern = parts->back();
  // "*.*" means every file on the system this game comes from, dotless ones too.
  const std::string effective = pattern == "*.*" ? "*" : pattern;
  // Wildcards work in the last component only; the folders before it are matched as plain names.
  const std::vector<std::string> folder_parts(parts->begin(), parts->end() - 1);

  // The player's folder, then the shipped data behind it; a name in both is
  // listed once.
  for (const fs::path& root : {DataFolder(), ShippedDataFolder()}) {
    if (root.empty()) continue;
    const auto folder = folder_parts.empty() ? std::optional<fs::path>(root) : ResolveIn(root, folder_parts);
    if (!folder) continue;
    DIR* dir = ::opendir(folder->c_str());
    if (!dir) continue;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (!WildcardMatch(effective, name)) continue;
      const fs::path full = *folder / name;
      std::error_code ec;
      // is_regular_file follows links, so a link to a file inside the root is listed too.
      if (!fs::is_regular_file(full, ec) || !StaysInside(root, full)) continue;
      // Names differing only in case count as one, and the first seen stays: "Title.gfx" in the
      // data folder hides a shipped "title.gfx".
      if (std::any_of(found.begin(), found.end(), [&](const std::string& f) { return SameIgnoringCase(f, name); }))
        continue;
      found.push_back(name);
    }
    ::closedir(dir);
  }
  return found;
}

fs::path ConfigFolder() {
  fs::path folder;
  if (const char* dir = std::getenv("GRASSVANE_CONFIG_DIR"); dir && *dir) {
    folder = dir;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = fs::path(xdg) / "grassvane";
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      // Without HOME the user database supplies the home folder; failing that, .grassvane in the
      // current directory is used.
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    folder = home ? fs::path(home) / ".config" / "grassvane" : fs::path(".grassvane");
  }
  folder = Absolute(folder);
  std::error_code ec;
  // A failure here is not reported; the path is returned either way.
  fs::create_directories(folder, ec);
  return folder;
}

// The limit stays until it is set again; SetDataFolder does not clear it.
void SetReplaceWriteFault(long fail_after_bytes) { g_files.write_fault_after = fail_after_bytes; }

}  // namespace plat
