/*
 * Turns mesh sources into shared meshes, and level JSON into mesh sources. PrefetchNamedIn
 * collects file names, Prefetch hands them to worker threads, and Get collects a worker's result
 * or reads the file itself; reading a source from JSON calls Get at once, so a bad file fails
 * there. Workers touch their own Pending entries and never the cache maps. Those maps have no
 * lock, so calls to the library must not overlap.
 */
#include "engine/render/MeshSource.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/render/ObjReader.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Services.h"

namespace Engine {

namespace {
// A file being read by a worker.
struct Pending {
    // Both are set before a worker starts and then left alone: `file` is the resolved path to
    // open, `path` the asset path used as label. The mutex guards finished, mesh and error.
    std::string file, path;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::shared_ptr<MeshData> mesh;
    std::string error;
};

// Workers reading a list of files, each taken once.
struct Readers {
    std::vector<std::shared_ptr<Pending>> files;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    ~Readers() {
        // Destroying a thread that was not joined ends the program, and the workers still use this
        // object. The join waits for the whole list, as there is no way to cancel.
        for (std::thread& t : threads) t.join();
    }
    void Work() {
        // Each fetch_add claims a different file. Every worker also makes one last claim past the
        // end before it stops, so 5 files and 3 threads leave `next` at 8.
        for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
            Pending& p = *files[i];
            std::string error;
            // The file is read before the lock is taken, which is then held just long enough to
            // publish the result.
            auto mesh = ObjReader::ReadFile(p.file, p.path, error);
            std::lock_guard<std::mutex> lock(p.mutex);
            p.mesh = std::move(mesh);
            p.error = std::move(error);
            p.finished = true;
            p.done.notify_all();
        }
    }
};

// A prefetched path sits in `pending` until the first Get for it, then moves to `files` if the
// read gave a mesh.
struct Cache {
    std::map<std::pair<MeshKind, int>, std::shared_ptr<const MeshData>> built;
    std::map<std::string, std::shared_ptr<const MeshData>> files;
    std::map<std::string, std::shared_ptr<Pending>> pending;
    std::vector<std::unique_ptr<Readers>> readers;  // last: joined before the rest goes
};
Cache& GetCache() { return Services::Current().Get<Cache>(); }

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

std::shared_ptr<const MeshData> MeshLibrary::Get(const MeshSource& source, std::string& outError) {
    Cache& cache = GetCache();
    if (source.kind == MeshKind::Obj) {
        if (auto it = cache.files.find(source.path); it != cache.files.end()) return it->second;
        if (auto it = cache.pending.find(source.path); it != cache.pending.end()) {
            const std::shared_ptr<Pending> read = it->second;
            // The copy above keeps the entry alive past this erase. A failed read is not
            // remembered either, so a later Get tries the file again.
            cache.pending.erase(it);
            std::unique_lock<std::mutex> lock(read->mutex);
            // The predicate covers a worker that finished before the wait began, as well as
            // spurious wake-ups.
            read->done.wait(lock, [&] { return read->finished; });
            if (!read->mesh) {
                outError = read->error;
                return nullptr;
            }
            return cache.files.emplace(source.path, std::move(read->mesh)).first->second;
        }
        std::string file = RenderAssets::Resolve(source.path, outError);
        if (file.empty()) return nullptr;
        auto mesh = ObjReader::ReadFile(file, source.path, outError);
        if (!mesh) return nullptr;
        return cache.files.emplace(source.path, std::move(mesh)).first->second;
    }
    // Other kinds ignore sides, so a Box with 6 and a Box with 16 share one key.
    int sides = source.kind == MeshKind::Cylinder ? source.sides : 0;
    auto key = std::make_pair(source.kind, sides);
    if (auto it = cache.built.find(key); it != cache.built.end()) return it->second;
    auto mesh = std::make_shared<MeshData>(MeshFactory::Build(source.kind, source.sides));
    return cache.built.emplace(key, std::move(mesh)).first->second;
}

void MeshLibrary::Prefetch(const std::vector<std::string>& paths) {
#ifndef __EMSCRIPTEN__
    Cache& cache = GetCache();
    auto readers = std::make_unique<Readers>();
    for (const std::string& path : paths) {
        // Entries added earlier in this loop count as well, so a path listed twice is read once.
        if (cache.files.count(path) || cache.pending.count(path)) continue;
        std::string error;
        std::string file = RenderAssets::Resolve(path, error);
        if (file.empty()) continue;  // Get reports it
        auto read = std::make_shared<Pending>();
        read->file = std::move(file);
        read->path = path;
        cache.pending.emplace(path, read);
        readers->files.push_back(std::move(read));
    }
    if (readers->files.empty()) return;
    // Leaves a core for the calling thread: 2 cores give 1 worker, 8 give 3. An unknown count is
    // reported as 0 and still gives 1.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3);
    // Threads start once the file list is complete, because Work reads it without a lock. The
    // captured pointer stays valid when the unique_ptr moves into the cache.
    for (int i = 0; i < threads && std::size_t(i) < readers->files.size(); ++i)
        readers->threads.emplace_back([r = readers.get()] { r->Work(); });
    // Finished readers of earlier levels are joined here rather than kept.
    cache.readers.erase(std::remove_if(cache.readers.begin(), cache.readers.end(),
                                       [](const std::unique_ptr<Readers>& r) {
                                           // True once every worker has made its last claim, so
                                           // the join on removal hardly waits. A reader with 2
                                           // files and 2 threads qualifies at 4.
                                           return r->next.load() >=
                                                  r->files.size() + r->threads.size();
                                       }),
                        cache.readers.end());
    cache.readers.push_back(std::move(readers));
#else
    (void)paths;
#endif
}

void MeshLibrary::PrefetchNamedIn(const Json& level) {
    std::vector<std::string> paths;
    std::function<void(const Json&)> walk = [&](const Json& j) {
        if (j.is_string()) {
            const std::string& text = j.get_ref<const std::string&>();
            if (EndsWith(text, ".obj") &&
                std::find(paths.begin(), paths.end(), text) == paths.end())
                paths.push_back(text);
        } else if (j.is_structured()) {
            // Iterating an object visits its values, so a key ending in ".obj" is not collected.
            for (const Json& item : j) walk(item);
        }
    };
    walk(level);
    Prefetch(paths);
}

void MeshLibrary::Clear() {
    Cache& cache = GetCache();
    // Joins the workers first, so this blocks until their files are read. Meshes still held
    // elsewhere outlive the cache through their shared pointers.
    cache.readers.clear();
    cache.pending.clear();
    cache.built.clear();
    cache.files.clear();
}

void FieldCodec<MeshSource>::Read(const Json& j, MeshSource& out, ReadContext& ctx) {
    MeshSource source;
    if (j.is_string() && EndsWith(j.get<std::string>(), ".obj")) {
        source.kind = MeshKind::Obj;
        source.path = j.get<std::string>();
    } else if (j.is_string()) {
        FieldCodec<MeshKind>::Read(j, source.kind, ctx);
        if (source.kind == MeshKind::Obj)
            ctx.Fail("\"Obj\" needs a file: write the path, \"meshes/name.obj\"");
    } else if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            FieldScope scope(ctx, key);
            if (key == "kind") {
                FieldCodec<MeshKind>::Read(value, source.kind, ctx);
            } else if (key == "sides") {
                FieldCodec<int>::Read(value, source.sides, ctx);
                if (source.sides < MeshFactory::MinSides || source.sides > MeshFactory::MaxSides)
                    ctx.Fail("sides must be between " + std::to_string(MeshFactory::MinSides) +
                             " and " + std::to_string(MeshFactory::MaxSides));
            } else if (key == "obj") {
                FieldCodec<std::string>::Read(value, source.path, ctx);
                source.kind = MeshKind::Obj;
            } else {
                ctx.Fail("unknown key of a mesh (expected kind, sides or obj)");
            }
        }
        // Checked after the loop, when all keys have been seen: {"kind": "Obj"} alone ends up here
        // with an empty path.
        if (source.kind == MeshKind::Obj && source.path.empty())
            ctx.Fail("an Obj mesh needs \"obj\": a file path");
    } else {
        ctx.Fail("expected a mesh kind, an OBJ path or {\"kind\": ..., \"sides\": ...}, got " +
                 JsonKind(j));
    }
    if (source.kind == MeshKind::Obj) {
        std::string error;
        // The mesh goes into the cache here, so the renderer's own lookup finds it without reading
        // the file again.
        if (!MeshLibrary::Get(source, error)) ctx.Fail(error);
    }
    out = std::move(source);
}

}  // namespace Engine
