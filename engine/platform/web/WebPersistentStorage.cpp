#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/platform/PersistentStorage.h"

namespace Engine {

void PersistentStorage::Changed() {
    // The file system lives on the page's thread; the page copies the folder once the current
    // copy, if any, is done (see app/web/page/pre.js).
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.duskroomPersist) Module.duskroomPersist();
    });
}

}  // namespace Engine
#endif
