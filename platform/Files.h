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

// The folder the game's data is read from and written to: the folder given
// to SetDataFolder, else $GRASSVANE_DATA, else the executable's folder; or,
// for an installed game (PREFIX/bin with the data in PREFIX/share/grassvane),
// the player's data folder. Always absolute. SetDataFolder({}) goes back to
// the default.
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);
// The player's data folder: $XDG_DATA_HOME/grassvane, else
// ~/.local/share/grassvane.
std::filesystem::path UserDataFolder();
// The shipped data behind the data folder, read when the data folder has no
// file of a name and never written: PREFIX/share/grassvane for an installed
// game, else none (empty). SetDataFolder forgets one set here (tests).
std::filesystem::path ShippedDataFolder();
void SetShippedDataFolder(const std::filesystem::path& folder);
// The shipped data's file of that name copied into the data folder when the
// data folder has none yet (a player's first start); true when the data
// folder has it now.
bool CopyShippedFile(const std::string& game_name);
// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Symbolic links are followed as long as where they lead stays inside the
// data folder; a link leading out of it (or nowhere) resolves to nothing.

// The existing file or folder a game name refers to: in the data folder,
// else in the shipped data.
std::optional<std::filesystem::path> ResolveExisting(const std::string& game_name);
// Where a file of that name is, or would be created: existing folders are
// matched case-insensitively, the missing rest is taken as written.
std::optional<std::filesystem::path> ResolveForWrite(const std::string& game_name);

// Reads up to max_bytes of a file into buffer; the count read, or -1 when
// the file cannot be opened.
long ReadFileBytes(const std::string& game_name, void* buffer, size_t max_bytes);
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& game_name);
// The size of a file in bytes, without reading it; nothing when it is not a
// file that can be read.
std::optional<uint64_t> GameFileSize(const std::string& game_name);
// Writes a whole file so that a crash mid-write never loses the old file:
// the bytes go to a new file which then replaces the old one.
// Missing folders on the way are created.
bool WriteFileReplacing(const std::string& game_name, const void* data, size_t size);
// Removes what interrupted replace-writes of that file left beside it: the
// temporary files named as WriteFileReplacing names them, nothing else.
void RemoveReplaceLeftovers(const std::string& game_name);
// Appends bytes (text logs); creates the file (and missing folders) when missing.
bool AppendFile(const std::string& game_name, const void* data, size_t size);
// Deletes a file of the data folder (a link itself, not what it names);
// false for folders and for the shipped data's files.
bool DeleteGameFile(const std::string& game_name);

// Files matching a pattern with "*" and "?" in its last component
// ("tactics\*.tac", "replays\highlight*.gvr"), case-insensitively, in the
// order the file system lists them, the data folder's first, then the
// shipped data's not already listed. Returns the file names only, of regular
// files (folders are not listed); "*.*" matches every name.
std::vector<std::string> FindFiles(const std::string& game_pattern);

// Replace-writing of a file given by its real path (the configuration
// folder's files): the same guarantee as WriteFileReplacing.
bool WritePathReplacing(const std::filesystem::path& path, const void* data, size_t size);
// Reads at most max_bytes of a file given by its real path; nothing when it
// is not a regular file that can be read.
std::optional<std::vector<uint8_t>> ReadPath(const std::filesystem::path& path, size_t max_bytes);

// Test hook: with n >= 0, every replace-write longer than n bytes fails after
// writing n bytes of its new file (as a full disk would); -1 turns it off.
void SetReplaceWriteFault(long fail_after_bytes);

// The user's configuration folder for Grassvane (created on demand):
// $GRASSVANE_CONFIG_DIR, else $XDG_CONFIG_HOME/grassvane, else
// ~/.config/grassvane.
std::filesystem::path ConfigFolder();

}  // namespace plat
