// The thread message queue, key state, pointer and process services over
// SDL. SDL events are turned into the Windows-style messages the game's
// pump reads, with the asynchronous key state kept here as they arrive.
#include "platform/Win.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/Clock.h"
#include "platform/DisplayHost.h"
#include "platform/SdlSession.h"

namespace plat {

namespace {

constexpr int VK_F10 = 0x79;
constexpr int VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06;
constexpr int VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
              VK_RMENU = 0xA5;

// Windows bounds its queue too; a full queue refuses new messages.
constexpr size_t kQueueCapacity = 4096;

struct WinState {
  std::array<Msg, kQueueCapacity> queue{};
  size_t head = 0;
  size_t count = 0;
  // WM_QUIT is a flag, as in Windows: it comes out only once the queue is
  // empty, and a full queue cannot lose it.
  bool quit_posted = false;
  bool quit_note_written = false;

  std::array<bool, 256> key_down{};
  std::array<bool, 256> key_pressed{};
  // Focus as last reported to the game, so SDL's repeated focus events
  // become one WM_ACTIVATEAPP per change.
  bool active = true;
  // The Enter of an Alt+Enter belongs to the platform, up to its release.
  bool enter_taken = false;
  // SDL follows the window's close event with a quit event; one WM_CLOSE.
  bool close_from_window = false;

  int cursor_count = 0;

  int class_nice = 0;
  int thread_nice = 0;
};

WinState g;

void Enqueue(const Msg& msg) {
  if (msg.message == WM_QUIT) {
    g.quit_posted = true;
    return;
  }
  if (g.count == kQueueCapacity) return;
  g.queue[(g.head + g.count) % kQueueCapacity] = msg;
  ++g.count;
}

bool Dequeue(Msg& msg) {
  if (g.count > 0) {
    msg = g.queue[g.head];
    g.head = (g.head + 1) % kQueueCapacity;
    --g.count;
    return true;
  }
  if (g.quit_posted) {
    g.quit_posted = false;
    msg = Msg{WM_QUIT, 0, 0};
    return true;
  }
  return false;
}

// The generic code for the sided modifier codes, else the code itself.
int GenericKey(int vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Scripts name the generic codes; they stand for the left-hand key.
int SidedKey(int vk) {
  switch (vk) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return vk;
  }
}

void RecordKey(int vk, bool down) {
  const auto i = static_cast<size_t>(vk & 0xFF);
  g.key_down[i] = down;
  if (down) g.key_pressed[i] = true;
  const int generic = GenericKey(vk);
  if (generic != vk) {
    const auto gi = static_cast<size_t>(generic);
    const int left = SidedKey(generic);
    g.key_down[gi] = g.key_down[static_cast<size_t>(left)] || g.key_down[static_cast<size_t>(left + 1)];
    if (down) g.key_pressed[gi] = true;
  }
}

void KeyInput(int vk, bool down, bool repeat) {
  if (vk <= 0 || vk > 0xFF) return;
  // Print Screen belongs to the platform: the game never sees it, so a
  // screenshot changes nothing of what it does.
  if (vk == VK_SNAPSHOT) {
    if (down && !repeat) detail::ScreenshotOfShownFrame();
    return;
  }
  const int msg_vk = GenericKey(vk);
  const bool alt = g.key_down[VK_MENU];
  if (msg_vk == VK_RETURN) {
    if (down && alt) {
      if (!repeat) detail::ToggleFullScreen();
      g.enter_taken = true;
      return;
    }
    if (g.enter_taken) {
      if (!down) g.enter_taken = false;
      return;
    }
  }
  const bool was_down = g.key_down[static_cast<size_t>(vk)];
  RecordKey(vk, down);
  const bool sys = alt || msg_vk == VK_MENU || msg_vk == VK_F10;
  uint32_t bits = 1;                               // repeat count
  if (alt || msg_vk == VK_MENU) bits |= 1u << 29;  // context: Alt is involved
  if (was_down) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  uint32_t message = down ? WM_KEYDOWN : WM_KEYUP;
  if (sys) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  Enqueue(Msg{message, static_cast<uintptr_t>(msg_vk), static_cast<intptr_t>(bits)});
}

void FocusInput(bool gained) {
  g.active = gained;
  if (!gained) {
    // Keys released while we are away are never seen.
    g.key_down.fill(false);
    g.enter_taken = false;
  }
  const uintptr_t flag = gained ? 1 : 0;
  Enqueue(Msg{WM_ACTIVATEAPP, flag, 0});
  Enqueue(Msg{gained ? CM_ACTIVATE : CM_DEACTIVATE, flag, 0});
}

int MouseButtonKey(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
  }
}

void Translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KeyInput(detail::VirtualKeyFromSdl(ev.key.keysym.scancode, ev.key.keysym.sym), ev.type == SDL_KEYDOWN,
               ev.key.repeat != 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (const int vk = MouseButtonKey(ev.button.button); vk != 0)
        RecordKey(vk, ev.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!g.active) FocusInput(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (g.active) FocusInput(false);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          g.close_from_window = true;
          Enqueue(Msg{WM_CLOSE, 0, 0});
          break;
        default: detail::HostWindowEvent(ev.window); break;
      }
      break;
    case SDL_QUIT:
      if (g.close_from_window)
        g.close_from_window = false;
      else
        Enqueue(Msg{WM_CLOSE, 0, 0});
      break;
    default: break;
  }
}

void Gather() {
  if (detail::EnsureSdl()) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) Translate(ev);
  }
  detail::DeliverDueScriptEvents();
}

bool RealInputPossible() { return detail::VideoAvailable() && !detail::DummyVideo(); }

// The nice value the thread had before the game first changed it. Normal
// priority is that one, so every match ends where the run began, whatever
// nice it was started under. Nice values are per thread on Linux, so each
// thread keeps its own.
thread_local std::optional<int> StartNice;

// While the game plays it sleeps through most of each frame and must wake
// for its slot on time. Linux (6.12 on) lets a thread ask for short turns
// on the processor, and a thread with a short turn is let on at once when
// it wakes rather than a few milliseconds later on a busy machine; other
// kernels take the request and ignore it. The policy stays as it was.
constexpr uint64_t PlaySliceNs = 200'000;

void RequestSlice(int nice, uint64_t slice_ns) {
#ifdef SYS_sched_setattr
  struct SchedAttr {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
  };
  constexpr uint64_t SCHED_FLAG_KEEP_POLICY = 0x08;
  SchedAttr attr{sizeof(SchedAttr), SCHED_OTHER, SCHED_FLAG_KEEP_POLICY, nice, 0, slice_ns, 0, 0};
  (void)syscall(SYS_sched_setattr, 0, &attr, 0u);
#else
  (void)nice;
  (void)slice_ns;
#endif
}

void ApplyNice() {
  const auto self = static_cast<id_t>(gettid());
  if (!StartNice) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, self);
    StartNice = errno == 0 ? nice : 0;
  }
  // Raising priority needs privileges and may fail.
  const int nice = std::clamp(*StartNice + g.class_nice + g.thread_nice, -20, 19);
  (void)setpriority(PRIO_PROCESS, self, nice);
  // The nice the thread has now, raised or not, so the request changes only the turn.
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (errno == 0) RequestSlice(now, g.class_nice + g.thread_nice < 0 ? PlaySliceNs : 0);
}

}  // namespace

namespace detail {

void DeliverKey(int vk, bool down, bool repeat) {
  // Mouse buttons show in the key state only, as a real mouse's do.
  const bool mouse_button =
      vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || vk == VK_XBUTTON1 || vk == VK_XBUTTON2;
  if (mouse_button)
    RecordKey(vk, down);
  else
    KeyInput(SidedKey(vk), down, repeat);
}
void DeliverFocus(bool gained) { FocusInput(gained); }
void DeliverClose() { Enqueue(Msg{WM_CLOSE, 0, 0}); }

void ApplyCursorVisibility() {
  if (VideoAvailable()) SDL_ShowCursor(g.cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void ResetWindowState() {
  if (EnsureSdl()) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  g = WinState{};
  ApplyCursorVisibility();
}

}  // namespace detail

bool PeekMessage(Msg& msg) {
  if (g.count == 0) Gather();
  return Dequeue(msg);
}

int GetMessage(Msg& msg) {
  for (;;) {
    if (PeekMessage(msg)) return msg.message == WM_QUIT ? 0 : 1;
    if (detail::DeliverNextScriptEvent()) continue;
    if (!RealInputPossible()) {
      // Nothing can ever arrive: without a display (or with the script
      // spent) a blocking wait would hang the run for good.
      if (!g.quit_note_written) {
        std::fprintf(stderr, "Grassvane: no further input can arrive; quitting\n");
        g.quit_note_written = true;
      }
      g.quit_posted = true;
      continue;
    }
    SDL_WaitEventTimeout(nullptr, 100);
  }
}

void DispatchMessage(const Msg& msg) {
  if (msg.message == WM_CLOSE) Enqueue(Msg{WM_QUIT, 0, 0});
}

void PostMessage(const Msg& msg) { Enqueue(msg); }

int16_t GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 0xFF) return 0;
  const auto i = static_cast<size_t>(vk);
  uint16_t state = 0;
  if (g.key_down[i]) state |= 0x8000;
  if (g.key_pressed[i]) state |= 0x0001;
  g.key_pressed[i] = false;
  return static_cast<int16_t>(state);
}

int ShowCursor(bool show) {
  g.cursor_count += show ? 1 : -1;
  detail::EnsureSdl();
  detail::ApplyCursorVisibility();
  return g.cursor_count;
}

void SetCursorPos(int x, int y) {
  SDL_Window* window = detail::HostWindow();
  // The pointer is the game's only while it fills the screen and has the
  // focus: in a window on a desktop it serves the person's other windows.
  if (window == nullptr || !DisplayHostFullScreen() || !g.active) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  // The system keeps the pointer on the screen.
  x = std::max(0, std::min(x, w - 1));
  y = std::max(0, std::min(y, h - 1));
  SDL_WarpMouseInWindow(window, x, y);
}

bool GetCursorPos(int& x, int& y) {
  if (!detail::VideoAvailable()) return false;
  SDL_GetGlobalMouseState(&x, &y);
  return true;
}

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  int w = 640, h = 480;
  SDL_DisplayMode mode;
  if (detail::EnsureSdl() && detail::VideoAvailable() && SDL_GetDesktopDisplayMode(0, &mode) == 0 &&
      mode.w > 0 && mode.h > 0) {
    w = mode.w;
    h = mode.h;
  }
  return index == SM_CXSCREEN ? w : h;
}

void Sleep(uint32_t ms) {
  if (VirtualClockEnabled()) {
    // Giving up the time slice (0) still lets a little virtual time pass,
    // so loops that yield while they wait (the fades) end in a few steps.
    detail::AdvanceVirtualClock(ms == 0 ? 1'000'000 : static_cast<int64_t>(ms) * 1'000'000);
    return;
  }
  if (ms == 0)
    std::this_thread::yield();
  else
    SleepNanoseconds(int64_t{ms} * 1'000'000);
}

void MessageBox(const std::string& text, const std::string& caption) {
  // A scripted run has nobody to press OK.
  const bool dialog =
      !detail::ScriptLoaded() && detail::EnsureSdl() && detail::VideoAvailable() && !detail::DummyVideo();
  if (dialog && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                         detail::HostWindow()) == 0)
    return;
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void SetPriorityClass(int priority_class) {
  g.class_nice = priority_class == HIGH_PRIORITY_CLASS ? -5 : 0;
  ApplyNice();
}

void SetThreadPriority(int priority) {
  // Never a real-time policy: the game busy-waits, and a spinning
  // real-time thread can starve the whole desktop.
  g.thread_nice = priority > 0 ? -5 : priority < 0 ? 5 : 0;
  ApplyNice();
}

}  // namespace plat
