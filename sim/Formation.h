// Formation positioning: every player not doing something else runs to his
// place in his team's shape for the ball's zone or the restart.
#pragma once
#include <cstdint>

#include "data/TeamSet.h"

// shape 0..11 the ball's zone, 12..17 the restart shapes.
void TakeFormation(int32_t shape);

// Computer sides draw their style and file; both match teams' files are
// loaded into TeamTactics in fine units and slot 1 is turned round.
void LoadMatchTactics();
// A person's changes from the tactics screen at a stoppage: the slot's
// team sheet and substitutions left taken, the attributes derived again and
// its formation loaded.
void ApplyTeamSheet(int slot, const TTeam& team, uint8_t subs_left);
// One slot's team file loaded into its TeamTactics the same way.
void LoadSlotTactics(int slot);
