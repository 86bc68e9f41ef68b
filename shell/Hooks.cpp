/*
 * Holds the table of upward calls, starting with empty procedures so callers need no null check.
 */
#include "shell/Hooks.h"

namespace {

void NoView(OverlayProc) {}
void Nothing() {}

constexpr TShellHooks DefaultHooks = {NoView, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing};

}  // namespace

TShellHooks ShellHooks = DefaultHooks;

void ResetShellHooks() { ShellHooks = DefaultHooks; }
