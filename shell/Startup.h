// The program's spine: the autorun policy kept off for the run, start-up
// loading and checks, the title screen, the hand-over to the menus and the
// shutdown, with the exception guard that writes the debug log.
#pragma once
#include <cstdint>
#include <string>

// The autorun policy as found at start (149 when there was none).
extern uint32_t SavedAutoRun;
// The first command-line argument ("" when there is none).
extern std::string FirstArgument;

// Where the autorun policy lives and its value while the program runs.
// The team set the game loads and writes back after every match.
constexpr const char* TeamSetName = "Team Data\\default.tdt";
constexpr const char* PolicyKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* AutoRunValue = "NoDriveTypeAutoRun";
constexpr uint32_t AutoRunOff = 255;
constexpr uint32_t AutoRunDefault = 149;

constexpr int TitlePasses = 3600;  // of 50 ms: about three minutes
constexpr uint32_t TitlePassMs = 50;

// The process's exit status: a normal end (quitting, a closed window), or
// a start-up failure or an error that ended the run.
constexpr int ExitNormal = 0;
constexpr int ExitFailed = 1;

// The main program: autorun off, pointer hidden, RunFrontEnd inside the
// exception guard, autorun restored. arguments[0] is the first argument.
// Returns the exit status.
int RunMainProgram(int argument_count, char** arguments);
// The front-end driver: start-up, title, menus, shutdown. A closed window or
// an exhausted data arena ends it through the same shutdown. False when
// start-up failed or the data did not fit the arena.
bool RunFrontEnd();
// Referees, team set, display, images, font, sounds; false ends the program.
bool LoadStartupData();
void ShowTitleScreen();
// Closes the display and frees the sound objects (when there are any).
void ShutDownDevices();

// The spine's state as at process start (tests).
void ResetStartupState();
