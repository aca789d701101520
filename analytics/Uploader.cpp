/*
 * Runs one background thread that takes jobs from the upload queue, writes its changes to disk and
 * posts its records as JSON batches. For an upload, the thread builds a body from a batch, sends
 * it through Post and turns the HTTP status into one outcome for the queue: accepted, refused,
 * failed with a wait, or left in place for a smaller batch. The curl callbacks fill the Answer
 * that this decision reads. The batch limit and the backoff carry over from one upload to the next
 * and are touched by that thread alone once it has started.
 */
#include "analytics/Uploader.h"

#ifndef __EMSCRIPTEN__  // in a browser the page's fetch posts: web/WebPost.cpp
#include <curl/curl.h>
#endif

#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "analytics/RetryAfter.h"
#include "analytics/UploadQueue.h"

namespace Analytics {

namespace {

#ifndef __EMSCRIPTEN__
struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Enough for any answer the service documents; the rest is dropped unread.
constexpr std::size_t MaxReply = 64 * 1024;

// The return value must be the full byte count even when part is dropped: curl treats a smaller
// number as a write error and fails the transfer. With 60 KiB held and 16 KiB arriving, 4 KiB is
// appended and 16 KiB is reported.
size_t KeepReply(char* data, size_t size, size_t count, void* out) {
    auto* reply = static_cast<std::string*>(out);
    std::size_t bytes = size * count;
    if (reply->size() < MaxReply) reply->append(data, std::min(bytes, MaxReply - reply->size()));
    return bytes;
}

// curl hands over one header line per call, without a terminating null, hence the explicit length.
// Header names are case-insensitive, so the name is lowered before comparing. The stored value
// still has its leading space and line ending, and a later matching header replaces an earlier
// one.
size_t KeepRetryAfter(char* data, size_t size, size_t count, void* out) {
    std::string line(data, size * count);
    static const std::string name = "retry-after:";
    if (line.size() > name.size()) {
        std::string head = line.substr(0, name.size());
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (head == name) *static_cast<std::string*>(out) = line.substr(name.size());
    }
    return size * count;
}

// A non-zero result makes curl_easy_perform return an error, so Post reports the request as not
// reached.
int AbortOnStop(void* queue, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<UploadQueue*>(queue)->StopRequested() ? 1 : 0;
}
#endif

// Wall-clock time, because a Retry-After header may hold a calendar date; the waits themselves are
// counted on the queue's own clock.
int64_t EpochSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A field name from the service's answer, fit for a log line.
std::string Printable(const std::string& name) {
    std::string out;
    for (char c : name.substr(0, 40))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '.')
            out += c;
    return out.empty() ? "?" : out;
}

// The batch positions a 400 names, with the fields it names for them.
std::set<std::size_t> InvalidEvents(const std::string& reply, std::size_t batchSize,
                                    std::set<std::string>& outFields) {
    std::set<std::size_t> indices;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so yields an empty set.
    nlohmann::json answer = nlohmann::json::parse(reply, nullptr, false);
    if (!answer.is_object()) return indices;
    for (const char* list : {"events_with_invalid_fields", "events_with_missing_fields"}) {
        auto found = answer.find(list);
        if (found == answer.end() || !found->is_object()) continue;
        // Each field maps to an array of batch positions. In a batch of 10, {"time":[0,3,12]} adds
        // 0 and 3 and the field "time"; 12 is skipped, so callers can index the batch without
        // another check. A position listed under several fields is kept once.
        for (const auto& [field, positions] : found->items()) {
            if (!positions.is_array()) continue;
            bool named = false;
            for (const nlohmann::json& position : positions)
                if (position.is_number_unsigned() && position.get<std::size_t>() < batchSize) {
                    indices.insert(position.get<std::size_t>());
                    named = true;
                }
            if (named) outFields.insert(Printable(field));
        }
    }
    return indices;
}

std::string Joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace

#ifndef __EMSCRIPTEN__
void Uploader::GlobalInit() {
    // curl's global set-up must not run twice at the same time, so repeated calls pass through one
    // flag.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
#endif

// The later initialisers read _options, which works because _options is declared before _backoff
// and _limit in the class.
Uploader::Uploader(UploadQueue& queue, UploaderOptions options)
    : _queue(queue),
      _options(std::move(options)),
      _backoff(_options.backoffBase, _options.backoffCap),
      _limit(std::clamp<std::size_t>(_options.batchSize, 1, MaxBatch)) {
    // The clamped size is stored back because UploadOne restores _limit from it: a request for
    // 5000 stays at 2000, and 0 becomes 1.
    _options.batchSize = _limit;
    if (!_options.server.empty()) {
        _url = _options.server;
        while (!_url.empty() && _url.back() == '/') _url.pop_back();
        _url += Endpoint;
        _queue.EnableUploads();
    }
    // Started last, since Run reads the members set above.
    _thread = std::thread([this] { Run(); });
}

Uploader::~Uploader() {
    // The stop must come before the join: Run leaves its loop only on a stop job.
    _queue.RequestStop();
    if (_thread.joinable()) _thread.join();
}

void Uploader::Run() {
    for (;;) {
        UploadQueue::Job job = _queue.NextJob(_options.interval);
        if (job.stop) break;
        // Writing comes before posting, so a slow request doesn't delay the disk write of the same
        // job.
        if (job.write) _queue.WriteChanges();
        if (job.upload) UploadOne();
        _queue.JobFinished();
    }
    // What the game recorded last still reaches the disk.
    if (_queue.Durable()) _queue.WriteChanges();
}

void Uploader::UploadOne() {
    std::vector<StoredRecord> batch = _queue.Batch(_limit);
    if (batch.empty()) return;
    // The key goes through the JSON library to be quoted and escaped, while each record is already
    // JSON text and is joined in unchanged. ids follows the order of the events, so a position in
    // the service's answer is also an index into ids.
    std::string body =
        R"({"api_key":)" + nlohmann::json(_options.key.Reveal()).dump() + R"(,"events":[)";
    std::vector<int64_t> ids;
    for (const StoredRecord& record : batch) {
        body += (ids.empty() ? "" : ",") + record.json;
        ids.push_back(record.id);
    }
    body += "]}";

    Answer answer = Post(body);
    // An abandoned request looks like a network failure; leaving here keeps it from being recorded
    // as one, and the batch stays unmarked.
    if (_queue.StopRequested()) return;
    auto now = UploadQueue::Clock::now();
    // The pause grows with the number of events sent: 10 events at 30 per second give about 333
    // ms.
    auto paced = [&](std::size_t events) {
        if (_options.eventsPerSecond <= 0) return now;
        auto spacing =
            std::chrono::duration<double>(static_cast<double>(events) / _options.eventsPerSecond);
        return now + std::chrono::duration_cast<UploadQueue::Clock::duration>(spacing);
    };
    auto retryLater = [&](std::string reason) {
        std::optional<std::chrono::milliseconds> asked;
        if (!answer.retryAfter.empty())
            asked = RetryAfter::Parse(answer.retryAfter, EpochSeconds());
        // A wait the service asked for replaces the backoff's, whether shorter or longer.
        std::chrono::milliseconds wait = _backoff.Next();
        if (asked) wait = *asked;
        _queue.Failed(std::move(reason), now + wait);
    };

    if (!answer.reached) return retryLater(answer.error);
    long status = answer.status;
    std::string http = "HTTP " + std::to_string(status);
    if (status >= 200 && status <= 299) {
        _backoff.Reset();
        _limit = _options.batchSize;
        _queue.Accepted(ids);
        _queue.NotBefore(paced(ids.size()));
    } else if (status == 400) {
        std::set<std::string> fields;
        std::set<std::size_t> invalid = InvalidEvents(answer.body, ids.size(), fields);
        // When the answer names no usable position, the whole batch is dropped; otherwise the same
        // events would be sent and refused again and again.
        if (invalid.empty()) {
            _queue.Refused(ids, "the service refused a batch (" + http + ")");
        } else {
            std::vector<int64_t> dropped;
            for (std::size_t index : invalid) dropped.push_back(ids[index]);
            _queue.Refused(dropped,
                           "events with invalid or missing fields (" + Joined(fields) + ")");
        }
        _queue.NotBefore(paced(ids.size()));
    } else if (status == 413) {
        // Nothing is marked here, so the records stay queued and the next batch is smaller: 10, 5,
        // 2, then 1. The limit stays low until a success or until a single record proves too
        // large.
        if (ids.size() > 1) {
            _limit = std::max<std::size_t>(1, ids.size() / 2);
        } else {
            _limit = _options.batchSize;
            _queue.Refused(ids, "an event too large for the service (" + http + ")");
        }
    } else if (status == 408 || status == 429 || status >= 500 || (status >= 300 && status < 400) ||
               status < 200) {
        // A redirect is never followed (it could lead the key elsewhere): a fault of the
        // deployment, retried like an outage.
        retryLater("the service answered " + http);
    } else {
        _queue.Refused(ids, "the service refused a batch (" + http + ")");
        _queue.NotBefore(paced(ids.size()));
    }
}

#ifndef __EMSCRIPTEN__
Uploader::Answer Uploader::Post(const std::string& body) {
    Answer answer;
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        answer.error = "cannot start a request";
        return answer;
    }
    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"));
    // curl would otherwise wait for a "100 Continue" before sending a larger body.
    curl_slist* last = curl_slist_append(headers.get(), "Expect:");
    if (!headers || !last) {
        answer.error = "out of memory";
        return answer;
    }
    bool plain = _url.rfind("http://", 0) == 0;

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy never stands between us and a server on this machine.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // This runs off the main thread, where curl's signal-based timeouts can't be used safely.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so body must live until the transfer ends; the
    // explicit size spares it a strlen.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, KeepReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, KeepRetryAfter);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &answer.retryAfter);
    // Progress reporting is off by default, and AbortOnStop would then never be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, AbortOnStop);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &_queue);

    CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        answer.error = curl_easy_strerror(result);
        return answer;
    }
    answer.reached = true;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}
#endif

}  // namespace Analytics
