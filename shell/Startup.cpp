#include "shell/Startup.h"

#include <exception>

#include "audio/Cues.h"
#include "audio/Sound.h"
#include "base/Arena.h"
#include "base/DebugLog.h"
#include "base/Random.h"
#include "data/TeamSet.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Images.h"
#include "graphics/Messages.h"
#include "match/MatchResources.h"
#include "platform/Registry.h"
#include "platform/Win.h"
#include "frontend/Menu.h"
#include "frontend/MenuScreens.h"
#include "shell/GameBindings.h"
#include "shell/MatchStart.h"

uint32_t SavedAutoRun = 0;
std::string FirstArgument;

namespace {

constexpr const char* RefereeFile = "sys\\referee.dat";

// A start-up failure: the message box with the pointer shown for it.
void StartupMessage(const std::string& text) {
  plat::ShowCursor(true);
  plat::MessageBox(text);
  plat::ShowCursor(false);
}

void WriteAutoRun(plat::Registry& registry, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  registry.WriteBinaryData(AutoRunValue, bytes, sizeof bytes);
}

void SaveAndDisableAutoRun() {
  plat::Registry registry;
  if (!registry.OpenKey(PolicyKey, false)) return;
  uint8_t bytes[4];
  if (registry.ValueExists(AutoRunValue) && registry.ReadBinaryData(AutoRunValue, bytes, sizeof bytes))
    SavedAutoRun = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
                   (uint32_t{bytes[3]} << 24);
  else
    SavedAutoRun = AutoRunDefault;
  WriteAutoRun(registry, AutoRunOff);
  registry.CloseKey();
}

void RestoreAutoRun() {
  plat::Sleep(0);
  plat::Registry registry;
  if (!registry.OpenKey(PolicyKey, false)) return;
  WriteAutoRun(registry, SavedAutoRun);
  registry.CloseKey();
}

bool AnyKeyReported() {
  bool any = false;
  // Every code is queried, so each one's press record is cleared.
  for (int vk = 0; vk < 256; ++vk)
    if (plat::GetAsyncKeyState(vk) != 0) any = true;
  return any;
}

}  // namespace

int RunMainProgram(int argument_count, char** arguments) {
  FirstArgument = argument_count > 0 && arguments[0] ? arguments[0] : "";
  SaveAndDisableAutoRun();
  plat::ShowCursor(false);
  // Taking the system menu off the window has no counterpart here: the
  // window has no such menu.
  BindGameParts();
  int status = ExitFailed;  // unless the front end comes back in order
  try {
    if (RunFrontEnd()) status = ExitNormal;
    plat::ShowCursor(true);
  } catch (const RaisedError& e) {
    LogEscapedException(e.what(), e.RaiseAddress());
  } catch (const std::exception& e) {
    // The raise address of a library exception is not known.
    LogEscapedException(e.what(), 0);
  } catch (...) {
    LogEscapedException("Unknown exception", 0);
  }
  // Whatever escaped, the display is given back before the process ends.
  CloseDisplay();
  UnbindGameParts();
  RestoreAutoRun();
  return status;
}

bool RunFrontEnd() {
  try {
    if (!LoadStartupData()) {
      // An image integrity failure leaves the display open; close it.
      ShutDownDevices();
      return false;
    }
    // The match resources: models, figures, stadium, actors, the list of
    // tactics files; then the frame clock's period.
    if (!BuildMatchResources()) {
      ShutDownDevices();
      return false;
    }
    SetupFrameClock();
    FadeOut();
    for (int i = 0; i < 2; ++i) {  // both buffers black
      ClearScreen(0);
      EndFrame();
    }
    SetupPalette();
    plat::ShowCursor(false);
    bool menus = true;
    if (RequestedMatch || RequestedPlayback) {
      // Straight into the match the command line asked for.
      PlayRequestedMatch();
      menus = RequestedMatch && RequestedMatch->ThenTitle;
      if (menus) ShowTitleScreen();
    } else {
      ShowTitleScreen();
    }
    plat::ShowCursor(false);
    PumpMessages();
    if (menus) RunMainMenu(ShowTitleScreen);
    plat::ShowCursor(true);
    plat::ShowCursor(true);
    ShutDownDevices();
    return true;
  } catch (const QuitRequested&) {
    // The window was closed: the same way out as quitting from the menu,
    // though the options are kept only as the screens last wrote them.
    plat::ShowCursor(true);
    plat::ShowCursor(true);
    ShutDownDevices();
    return true;
  } catch (const ArenaExhausted& e) {
    // The data does not fit the arena: end start-up cleanly.
    LogEscapedException(e.what(), e.RaiseAddress());
    ShutDownDevices();
    return false;
  }
}

bool LoadStartupData() {
  if (!LoadReferees(RefereeFile)) {
    StartupMessage("Could not load the default referees file - please re-install Grassvane.");
    return false;
  }
  if (!LoadTeamSet(TeamSetName)) {
    StartupMessage("Could not load the default teamset - default.tdt - please re-install Grassvane.");
    return false;
  }
  const TScreenSize size = ScreenSizeForArgument(FirstArgument.c_str());
  if (!OpenDisplay(size.Width, size.Height)) {
    CloseDisplay();
    StartupMessage(DisplayFailure());
    return false;
  }
  // The loading picture, the screen slot, then the pictures and texture
  // pages with their integrity check values.
  if (!LoadStartupImages()) return false;
  BuildFont(8);
  // No sound device leaves the game silent; a sound file that cannot be
  // read ends the start-up through the front end's guard.
  LoadSounds();
  DownloadTextures();
  return true;
}

void ShowTitleScreen() {
  SetNormalPriority();
  PlayMusic("audio\\music.wav");
  ShowPicture("gfx\\title.gfx");
  MusicPlaying = true;
  DrawText(HalfWidth, ScreenHeight - 12, "Hit Space To Play", taCentre);
  EndFrame();
  AnyKeyReported();
  for (int pass = 0; pass < TitlePasses; ++pass) {
    PumpMessages();
    const int32_t x = Random(ShowRandom, 50);
    const int32_t y = Random(ShowRandom, 50);
    plat::SetCursorPos(x, y);
    if (!MusicPlaying) break;  // the program lost the focus
    plat::Sleep(TitlePassMs);
    if (AnyKeyReported()) break;
  }
  // Off into the bottom-right corner, out of the way.
  const int32_t x = plat::GetSystemMetrics(plat::SM_CXSCREEN) + Random(ShowRandom, 50);
  const int32_t y = plat::GetSystemMetrics(plat::SM_CYSCREEN) + Random(ShowRandom, 50);
  plat::SetCursorPos(x, y);
  if (MusicPlaying) Shell().StopMusic();
  MusicPlaying = false;
  SetPlayPriority();
  FadeOut();
  LoadPalette("gfx/text.gfx", 255);
}

void ShutDownDevices() {
  CloseDisplay();
  // The library and the audio object are freed (FreeSounds also takes the
  // ones a failed device start left behind).
  FreeSounds();
}

void ResetStartupState() {
  SavedAutoRun = 0;
  MusicPlaying = false;
  SoundAvailable = false;
  FirstArgument.clear();
  RequestedMatch.reset();
  RequestedPlayback = nullptr;
  ResetMenus();
  ResetSound();
}
