// Process entry: the platform's automation settings, the generator's seed,
// the data folder as the current folder, the accelerator library, then the
// main program.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "base/Random.h"
#include "frontend/Options.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"
#include "match/Match.h"
#include "match/MatchInput.h"
#include "match/MatchRecording.h"
#include "platform/Automation.h"
#include "platform/Files.h"
#include "shell/CommandLine.h"
#include "shell/MatchStart.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
  std::string error;
  const auto line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!line) {
    std::fprintf(stderr, "grassvane: %s (grassvane --help lists the options)\n", error.c_str());
    return 2;
  }
  // Neither opens the display nor the sound.
  if (line->Help) {
    std::fputs(GameUsage, stdout);
    return 0;
  }
  if (line->Version) {
    std::printf("%s\n", GameVersionText().c_str());
    return 0;
  }
  if (const auto automation_error = plat::StartAutomation()) {
    std::fprintf(stderr, "%s\n", automation_error->c_str());
    return 2;
  }
  std::error_code ignored;
  // A recording to show is read, and one to keep named, before the display
  // opens; relative names are taken from where the game was started.
  static TMatchRecording playback;
  if (!line->Playback.empty()) {
    const auto path = std::filesystem::absolute(line->Playback, ignored);
    if (const RecordingFault fault = ReadRecording(path, playback); fault != RecordingFault::None) {
      std::fprintf(stderr, "grassvane: %s: %s\n", line->Playback.c_str(), RecordingFaultText(fault));
      return 2;
    }
    RequestedPlayback = &playback;
  }
  static TRecorder recorder;
  std::filesystem::path record_path;
  if (!line->Record.empty()) {
    record_path = std::filesystem::absolute(line->Record, ignored);
    RecordMatches(&recorder);
  }
  // A match asked for on the command line is checked before the display opens.
  if (line->Match) {
    RequestedMatch = ResolveMatchStart(*line->Match, error);
    if (!RequestedMatch) {
      std::fprintf(stderr, "grassvane: %s\n", error.c_str());
      return 2;
    }
  }
  {
    // The screens draw from their own generator; each match gets a seed of
    // its own, the first one this seed itself.
    const auto fixed = plat::FixedSeed();
    const uint64_t seed =
        fixed ? *fixed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SeedRandom(ShowRandom, seed);
    SeedMatches(seed);
  }
  // GRASSVANE_FRAME_STATS=FILE: a line on the run's real pace, appended at
  // the end; a relative name is taken from where the game was started.
  std::filesystem::path frame_stats;
  if (const char* path = std::getenv("GRASSVANE_FRAME_STATS"); path && *path)
    frame_stats = std::filesystem::absolute(path, ignored);
  // Installed, the player's own folder is made on the first start with the
  // shipped team set and options, his to change from then on.
  if (!plat::ShippedDataFolder().empty()) {
    std::filesystem::create_directories(plat::DataFolder(), ignored);
    for (const char* name : {TeamSetName, OptionsFile}) plat::CopyShippedFile(name);
  }
  // Relative names (the debug log) land in the data folder.
  std::filesystem::current_path(plat::DataFolder(), ignored);
  // A missing library is found out when the display opens.
  LoadGlide(DefaultGlideLibrary());
  // x86-64 floating point is already single precision where it is asked
  // for, so there is no precision control to set here.
  int status = RunMainProgram(argc - 1, argv + 1);
  RecordMatches(nullptr);
  if (!record_path.empty() && !recorder.Recording.Frames.empty() &&
      !WriteRecording(record_path, recorder.Recording)) {
    std::fprintf(stderr, "grassvane: the recording could not be written to %s\n", record_path.string().c_str());
    if (status == 0) status = 1;
  }
  if (!frame_stats.empty()) std::ofstream(frame_stats, std::ios::app) << FrameStatsLine() << '\n';
  FreeGlide();
  return status;
}
