/*
 * Drives one libcurl transfer on the calling thread and lets another thread end it early.
 * performTransfer loops over the multi handle while watching an atomic flag; stopTransfer sets
 * that flag, wakes the loop and joins the thread. The multi handle is freed only after the join,
 * because the loop uses it until it returns.
 */
#include "platform/net/CurlTransfer.h"

#include <mutex>

namespace plat::net {

void curlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void setSafeOptions(CURL* easy, std::chrono::milliseconds connectTimeout,
                    std::chrono::milliseconds maxTime, size_t maxBytes) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(maxTime.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
}

CURLcode performTransfer(CURLM* multi, CURL* easy, const std::atomic<bool>& cancelled) {
    curl_multi_add_handle(multi, easy);
    // Stays the result if the flag ends the loop before libcurl reports the transfer done.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    bool finished = false;
    while (!finished && !cancelled) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                finished = true;
            }
        }
        // Sleeps one second at most. A wakeup sent just before this call still ends it at once, so
        // a cancel between the loop's test and here is not lost.
        if (!finished) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

void stopTransfer(std::atomic<bool>& cancelled, std::mutex& mutex, CURLM*& multi,
                  std::thread& thread) {
    cancelled = true;
    if (thread.joinable()) {
        {
            std::lock_guard guard(mutex);
            if (multi) curl_multi_wakeup(multi);
        }
        // Joined with the mutex released: the thread's callbacks lock the same mutex and could
        // never finish otherwise.
        thread.join();
    }
    if (multi) {
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
}

} // namespace plat::net
