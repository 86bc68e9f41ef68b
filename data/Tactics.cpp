#include "data/Tactics.h"

TTeamTactics TeamTactics[2];
