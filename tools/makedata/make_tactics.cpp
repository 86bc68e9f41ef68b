#include "tools/makedata/MakeData.h"

namespace makedata {

void MakeTactics(const Options&) {}

}  // namespace makedata
