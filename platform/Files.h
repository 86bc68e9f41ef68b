// The game's files. The game names them Windows-style, relative to its own
// folder ("gfx\title.gfx", "Team Data\default.tdt"), with "\" or "/" as
// separator, and names one folder in several cases ("Audio\", "audio\").
// Each component is matched case-insensitively against what exists; a name
// that would leave the data folder (absolute, or with a ".." component)
// resolves to nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// The folder the game runs from (the executable's folder by default).
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);
// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// The existing file or folder a game name refers to.
std::optional<std::filesystem::path> ResolveExisting(const std::string& game_name);
// Where a file of that name is, or would be created: existing folders are
// matched case-insensitively, the missing rest is taken as written.
std::optional<std::filesystem::path> ResolveForWrite(const std::string& game_name);

// Reads up to max_bytes of a file into buffer; the count read, or -1 when
// the file cannot be opened.
long ReadFileBytes(const std::string& game_name, void* buffer, size_t max_bytes);
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& game_name);
// Writes a whole file so that a crash mid-write never loses the old file:
// the bytes go to a new file which then replaces the old one.
bool WriteFileReplacing(const std::string& game_name, const void* data, size_t size);
// Appends bytes (text logs); creates the file when missing.
bool AppendFile(const std::string& game_name, const void* data, size_t size);
bool DeleteGameFile(const std::string& game_name);

// Files matching a pattern with "*" and "?" in its last component
// ("tactics\*.tac", "replays\highlight*.gvr"), case-insensitively, in the
// order the file system lists them. Returns the file names only.
std::vector<std::string> FindFiles(const std::string& game_pattern);

// The user's configuration folder for Grassvane (created on demand):
// $GRASSVANE_CONFIG_DIR, else $XDG_CONFIG_HOME/grassvane, else
// ~/.config/grassvane.
std::filesystem::path ConfigFolder();

}  // namespace plat
