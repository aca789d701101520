/*
 * Runs a worker thread that turns stored records into JSON POST requests through libcurl. Run
 * sleeps in the queue's WaitForWork, and each wake-up leads to one Pass, which repeats four steps:
 * read a batch, build the body, Post it, remove it. Errors travel up as strings, empty meaning
 * success, and end in the queue's report.
 */
#include "analytics/Uploader.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "analytics/UploadQueue.h"

namespace Analytics {

namespace {

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The server's reply is read and dropped: it is never logged, since it could echo the request.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// libcurl calls this during the transfer; a non-zero return makes curl_easy_perform fail, so Post
// returns an error and Pass ends.
int AbortOnStop(void* queue, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<UploadQueue*>(queue)->StopRequested() ? 1 : 0;
}

int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void Uploader::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// _thread is declared last in the class, so _queue and _options are set before Run can read them.
Uploader::Uploader(UploadQueue& queue, UploaderOptions options)
    : _queue(queue), _options(std::move(options)), _thread([this] { Run(); }) {}

Uploader::~Uploader() {
    // The stop has to come before the join, since an idle thread would otherwise sleep on in
    // WaitForWork.
    _queue.RequestStop();
    if (_thread.joinable()) _thread.join();
}

void Uploader::Run() {
    while (_queue.WaitForWork(_options.interval)) {
        Pass();
        _queue.PassFinished();
    }
}

void Uploader::Pass() {
    while (!_queue.StopRequested()) {
        std::string error;
        std::vector<StoredRecord> records = _queue.Oldest(_options.batchSize, error);
        if (!error.empty()) {
            _queue.RecordFailure("cannot read the queue: " + error);
            return;
        }
        if (records.empty()) return;
        // Rows are our own JSON; one that no longer parses is damage, sent nowhere and dropped.
        std::string body = R"({"client":"duskroom-analytics/1","instance":)" +
                           nlohmann::json(_options.instance).dump() + R"(,"sent_at":)" +
                           std::to_string(NowMilliseconds()) + R"(,"records":[)";
        std::size_t good = 0, bad = 0;
        // The comma goes before each good record except the first: for three rows with the middle
        // one damaged, the array holds the first and third, good is 2 and bad is 1.
        for (const StoredRecord& record : records) {
            if (!nlohmann::json::accept(record.json)) {
                ++bad;
                continue;
            }
            body += (good++ ? "," : "") + record.json;
        }
        body += "]}";
        // With only damaged rows there is nothing to post, but they are still removed below;
        // otherwise the loop would read the same batch again.
        if (good > 0) {
            if (std::string failure = Post(body); !failure.empty()) {
                _queue.RecordFailure(failure);
                return;
            }
        }
        // Going by the last id read clears damaged rows along with the sent ones.
        if (std::string failure = _queue.RemoveThrough(records.back().id); !failure.empty()) {
            // Sent but still queued: the next pass sends them again rather than lose them.
            _queue.RecordFailure("cannot remove sent records from the queue: " + failure);
            return;
        }
        if (good > 0) _queue.RecordSent(good);
        if (bad > 0) _queue.RecordDiscarded(bad);
    }
}

std::string Uploader::Post(const std::string& body) {
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return "cannot start a request";
    std::string authorization = "Authorization: Bearer " + _options.key.Reveal();
    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_slist* last = curl_slist_append(headers.get(), authorization.c_str());
    if (!headers || !last) return "out of memory";
    bool plain = _options.url.rfind("http://", 0) == 0;

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, _options.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy never stands between us and a server on this machine.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // Timeouts must not use signals, as this runs outside the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body must live until curl_easy_perform returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    // Progress callbacks are off by default, and AbortOnStop would not be called without this.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AbortOnStop);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &_queue);

    CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) return curl_easy_strerror(result);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // An HTTP error such as 500 still gives CURLE_OK, so the status is checked by itself. A
    // redirect, not being followed, ends here as a failure too.
    if (status < 200 || status > 299) return "the server answered HTTP " + std::to_string(status);
    return {};
}

}  // namespace Analytics
