#include "tools/makedata/MakeData.h"

namespace makedata {

void MakeAudio(const Options&) {}

}  // namespace makedata
