// Shared inside platform/ only: SDL start-up and the hand-offs between the
// window, message, display-host and automation services. Game code never
// includes this.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

namespace plat::detail {

// Starts SDL's event and (when it can) video subsystems once, lazily. Safe
// to call from every service; returns false only when not even the event
// subsystem starts.
bool EnsureSdl();
// Video is up (a window can be made, the pointer and message boxes work).
// Only SDL's headless drivers are not video unless SDL_VIDEODRIVER names them.
bool VideoAvailable();
// Why video is not up ("" when it is).
const std::string& NoVideoReason();
// The video driver is SDL's dummy driver: no display, no real input.
bool DummyVideo();

// The display host's window, or null while the display is closed.
SDL_Window* HostWindow();
// Alt+Enter: full screen <-> a window of the picture's size.
void ToggleFullScreen();
// Draws the last presented frame again (window exposed or resized).
void RepaintHostWindow();

// Called by the message layer for a window event of the host's window.
void HostWindowEvent(const SDL_WindowEvent& ev);

// Automation hand-offs.
// Counts a frame presented through the host and captures it when asked.
void NoteFramePresented(const uint32_t* xrgb, int width, int height);

// Scripted input: queues the events whose frame has been reached.
void DeliverDueScriptEvents();
// Queues the next scripted event whatever its frame (the game is blocked
// waiting for a message, so no further frame can be presented); false
// when the script has nothing left or there is none.
bool DeliverNextScriptEvent();
// A script drives this run (real dialogs would stall it).
bool ScriptLoaded();

// Input delivered exactly as real input would be (used by the script).
void DeliverKey(int vk, bool down, bool repeat);
void DeliverFocus(bool gained);
void DeliverClose();

// Windows virtual-key code of a key, 0 for keys the game cannot see.
int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode);

// Virtual clock moves (no effect while it is off).
void AdvanceVirtualClock(int64_t nanoseconds);
// To the next 1/60-second boundary: a swap that waits for the retrace.
void AdvanceVirtualClockToRetrace();

// Sound capture hand-offs (platform/AudioCapture.cpp). Every sound device
// has a stream; its mixed blocks (stereo 32-bit sums at the device's rate)
// are laid one after another on the capture's timeline.
int OpenCaptureStream();
void CloseCaptureStream(int stream);
void CaptureBlock(int stream, const int32_t* stereo, uint32_t frames, uint32_t rate);
// The timeline under the virtual clock moved on (AdvanceAudio).
void AdvanceCaptureTimeline(uint32_t frames);

// Screenshot hand-offs (platform/Screenshot.cpp). Print Screen takes one
// of the frame on show, which the display host keeps.
void ScreenshotOfShownFrame();
void TakeScreenshot(const uint32_t* xrgb, int width, int height);
// The banner's painted picture while it is on show; serial changes with it.
bool ScreenshotBannerImage(uint32_t& serial, const uint32_t*& xrgb, int& width, int& height);
void ResetScreenshots();

// Message-layer state back to the start (tests).
void ResetWindowState();
void ResetJoysticks();
void ApplyCursorVisibility();

}  // namespace plat::detail
