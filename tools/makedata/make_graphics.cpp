#include "tools/makedata/MakeData.h"

namespace makedata {

void MakeGraphics(const Options&) {}

}  // namespace makedata
