#pragma once
// Reads texture files and makes their mipmap chains on worker threads, so that a level's textures
// are decoded while the level is still being built and several at a time, instead of one after
// another inside its first drawn frame. Nothing here touches the GL: the backend uploads what is
// ready. Where worker threads cannot help (a browser's main thread may not wait on a thread it
// has yet to start), every texture is prepared when it is taken.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace Engine {

// A texture ready for upload: its mipmap chain from the full size down to 1 x 1, rows from the
// bottom (as GL reads them); no levels and `error` set when the file could not be read.
struct TextureImages {
    std::vector<Image> levels;
    std::string error;
};

class TextureLoader {
public:
    // 0 workers: everything is prepared in Take.
    explicit TextureLoader(int workers = DefaultWorkers());
    // Waits for the textures being prepared; drops those not started.
    ~TextureLoader();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // Textures are named by a key and a slot: the caller's ways of keeping one file's textures
    // apart (its formats).
    // Starts preparing `file` as the texture (`srgb`: averaged in linear light), unless that is
    // already asked for and not yet taken.
    void Request(const std::string& key, int slot, const std::string& file, bool srgb);
    // Whether the texture was asked for and not yet taken.
    bool Requested(const std::string& key, int slot) const;
    // The texture: waits while a worker prepares it, prepares it here when it is not started or
    // was never asked for (from `file`), and forgets it.
    TextureImages Take(const std::string& key, int slot, const std::string& file, bool srgb);
    // Hands out one finished texture not yet taken; false when none is finished.
    bool TakeFinished(std::string& key, int& slot, TextureImages& out);

    // The work itself.
    static TextureImages Prepare(const std::string& file, bool srgb);
    // One fewer than the processor's threads (the caller's own), at most 3, at least 1; none
    // on the web.
    static int DefaultWorkers();

private:
    using Key = std::pair<std::string, int>;
    struct Job {
        std::string file;
        bool srgb = false, started = false, finished = false;
        TextureImages result;
    };
    void Work();

    mutable std::mutex _mutex;
    std::condition_variable _wake;      // a job was queued, or the loader is closing
    std::condition_variable _finished;  // a job finished
    std::map<Key, Job> _jobs;
    std::deque<Key> _queue;  // requested, not started
    bool _closing = false;
    std::vector<std::thread> _workers;
};

}  // namespace Engine
