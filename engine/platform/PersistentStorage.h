#pragma once
// Where the user folder's files last. On the desktop they are on disk once written and synced;
// in a browser the folder lives in memory and is copied into the browser's database (IndexedDB)
// after each durable change, in one transaction.

namespace Engine {

class PersistentStorage {
public:
    // A file under the user folder was written and synced, or renamed into place.
    static void Changed();
};

}  // namespace Engine
