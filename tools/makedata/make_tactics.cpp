/*
 * Writes one encoded tactics file per TacticsFiles() entry; each entry must name a formation
 * FindFormation knows.
 */
#include "tools/makedata/MakeData.h"
#include "tools/makedata/tactics_formations.h"

namespace makedata {

void MakeTactics(const Options& options) {
  for (const auto& file : TacticsFiles())
    WriteDataFile(options, file.path, EncodeTactics(BuildTactics(*FindFormation(file.formation))));
}

}  // namespace makedata
