#ifndef __EMSCRIPTEN__  // the browser's version is web/WebPersistentStorage.cpp
#include "engine/platform/PersistentStorage.h"

namespace Engine {

void PersistentStorage::Changed() {}

}  // namespace Engine
#endif
