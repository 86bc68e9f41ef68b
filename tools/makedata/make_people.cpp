#include "tools/makedata/MakeData.h"

namespace makedata {

void MakePeople(const Options&) {}

}  // namespace makedata
