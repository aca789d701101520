#include "engine/render/TextureLoader.h"

#include <algorithm>

namespace Engine {

TextureLoader::TextureLoader(int workers) {
    for (int i = 0; i < workers; ++i) _workers.emplace_back([this] { Work(); });
}

TextureLoader::~TextureLoader() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _closing = true;
        _queue.clear();
    }
    _wake.notify_all();
    for (std::thread& worker : _workers) worker.join();
}

int TextureLoader::DefaultWorkers() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    const int threads = int(std::thread::hardware_concurrency());
    return std::clamp(threads - 1, 1, 3);
#endif
}

TextureImages TextureLoader::Prepare(const std::string& file, bool srgb) {
    TextureImages out;
    Image image = Image::ReadPng(file, out.error);  // PNG or JPEG
    if (image.Width() <= 0) return out;
    // Images are stored top row first; texture coordinates start at the bottom.
    const std::size_t row = std::size_t(image.Width()) * 4;
    auto& pixels = image.Pixels();
    for (int y = 0; y < image.Height() / 2; ++y)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(y * row),
                         pixels.begin() + std::ptrdiff_t((y + 1) * row),
                         pixels.begin() + std::ptrdiff_t((image.Height() - 1 - y) * row));
    // The mipmaps are made here rather than by the driver: a software rasteriser builds shaders
    // of its own for that and runs them, which was most of a level's first drawn frame; made
    // here, the chain is also the same on every driver.
    out.levels.push_back(std::move(image));
    while (out.levels.back().Width() > 1 || out.levels.back().Height() > 1)
        out.levels.push_back(out.levels.back().HalfSize(srgb));
    return out;
}

void TextureLoader::Request(const std::string& key, int slot, const std::string& file, bool srgb) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_jobs.emplace(Key{key, slot}, Job{file, srgb, false, false, {}}).second) return;
        if (_workers.empty()) return;  // prepared when taken
        _queue.push_back({key, slot});
    }
    _wake.notify_one();
}

bool TextureLoader::Requested(const std::string& key, int slot) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _jobs.count({key, slot}) > 0;
}

TextureImages TextureLoader::Take(const std::string& key, int slot, const std::string& file,
                                  bool srgb) {
    std::unique_lock<std::mutex> lock(_mutex);
    auto it = _jobs.find({key, slot});
    if (it == _jobs.end() || !it->second.started) {
        // Not started: done here at once rather than after the jobs queued before it.
        const std::string source = it == _jobs.end() ? file : it->second.file;
        srgb = it == _jobs.end() ? srgb : it->second.srgb;
        if (it != _jobs.end()) {
            if (auto queued = std::find(_queue.begin(), _queue.end(), it->first);
                queued != _queue.end())
                _queue.erase(queued);
            _jobs.erase(it);
        }
        lock.unlock();
        return Prepare(source, srgb);
    }
    _finished.wait(lock, [&] { return it->second.finished; });
    TextureImages out = std::move(it->second.result);
    _jobs.erase(it);
    return out;
}

bool TextureLoader::TakeFinished(std::string& key, int& slot, TextureImages& out) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
        if (!it->second.finished) continue;
        key = it->first.first;
        slot = it->first.second;
        out = std::move(it->second.result);
        _jobs.erase(it);
        return true;
    }
    return false;
}

void TextureLoader::Work() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _closing || !_queue.empty(); });
        if (_closing) return;
        const Key key = _queue.front();
        _queue.pop_front();
        Job& job = _jobs.at(key);  // map nodes stay put; only Take erases a started job
        job.started = true;
        const std::string file = job.file;
        const bool srgb = job.srgb;
        lock.unlock();
        TextureImages result = Prepare(file, srgb);
        lock.lock();
        job.result = std::move(result);
        job.finished = true;
        _finished.notify_all();
    }
}

}  // namespace Engine
