// Window, messages, keyboard, pointer and process services in the shape the
// game's loops expect: a thread message queue read with PeekMessage and
// GetMessage, Windows virtual-key codes, asynchronous key state. SDL does
// the device work behind it; nothing above platform/ sees SDL.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct Msg {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Message numbers the game looks at.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
// The application object's private notifications.
constexpr uint32_t CM_ACTIVATE = 0xB000;
constexpr uint32_t CM_DEACTIVATE = 0xB001;
constexpr uintptr_t SC_SCREENSAVE = 0xF140;

// Virtual-key codes used by name in the game.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
              VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
              VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
              VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76,
              VK_F8 = 0x77, VK_F11 = 0x7A, VK_F12 = 0x7B;

// Takes the next message off the queue; false when it is empty. Before
// reporting an empty queue it gathers the window system's pending events
// and any scripted input due at the current frame.
bool PeekMessage(Msg& msg);
// Blocks until a message arrives; returns 0 for WM_QUIT, else 1.
int GetMessage(Msg& msg);
// Default handling of a message the game did not consume. WM_CLOSE (the
// window's close button, or a scripted close) posts WM_QUIT.
void DispatchMessage(const Msg& msg);
// Adds a message to the end of the queue (tests and the platform itself).
void PostMessage(const Msg& msg);

// Top bit set (0x8000) while the key is down; bit 0 set when the key was
// pressed since the last query of that key, which the query clears.
int16_t GetAsyncKeyState(int vk);

// The display counter of ShowCursor: the pointer shows while it is >= 0.
int ShowCursor(bool show);
// Moves the pointer, kept on the screen; only while the game is full screen
// and has the focus (a window on a desktop leaves it where the person put it).
void SetCursorPos(int x, int y);
// Where the pointer is (tests ask; the game only moves it); false without a
// display.
bool GetCursorPos(int& x, int& y);
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

// Sleeps (or, under the virtual clock, advances it).
void Sleep(uint32_t ms);

// A message box with one OK button; standard error when there is no display.
void MessageBox(const std::string& text, const std::string& caption = "Grassvane");

// Process and thread priority, best effort, as steps from the priority the
// program started with: normal is that one, high a step above.
constexpr int NORMAL_PRIORITY_CLASS = 0x20, HIGH_PRIORITY_CLASS = 0x80;
constexpr int THREAD_PRIORITY_NORMAL = 0;
void SetPriorityClass(int priority_class);
void SetThreadPriority(int priority);

// Joystick position: axes 0..65535, button mask. False when there is no
// joystick with that id.
struct JoyInfo {
  uint32_t x = 0, y = 0, z = 0;
  uint32_t buttons = 0;
};
bool JoyGetPos(unsigned id, JoyInfo& info);

}  // namespace plat
