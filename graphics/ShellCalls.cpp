/*
 * Forwards calls through Bound, which starts at a do-nothing object and is never null.
 */
#include "graphics/ShellCalls.h"

namespace {

ShellCalls Nothing;
ShellCalls* Bound = &Nothing;

}  // namespace

ShellCalls& Shell() { return *Bound; }

void BindShellCalls(ShellCalls* calls) { Bound = calls ? calls : &Nothing; }

void StatsPanelOverlay() { Shell().DrawStatsPanel(); }
