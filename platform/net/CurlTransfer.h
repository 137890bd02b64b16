#pragma once
// What the HTTP classes share over libcurl: the once-only global set-up,
// the checks every transfer gets, and the loop that drives one transfer
// on a multi handle until it ends or is cancelled (woken by
// curl_multi_wakeup).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace plat::net {

void curlGlobalInit();

// Certificate checks on, no redirects, no verbose log, no signals, the
// time limits and the answer's declared-size cap.
void setSafeOptions(CURL* easy, std::chrono::milliseconds connectTimeout,
                    std::chrono::milliseconds maxTime, size_t maxBytes);

// Adds `easy` to `multi`, runs it to its end and removes it again; the
// transfer's result, or CURLE_ABORTED_BY_CALLBACK when cancelled first.
CURLcode performTransfer(CURLM* multi, CURL* easy, const std::atomic<bool>& cancelled);

// Cancels a transfer running on `thread`: sets `cancelled`, wakes the
// multi handle (under `mutex`, which guards it), waits for the thread and
// frees the handle.
void stopTransfer(std::atomic<bool>& cancelled, std::mutex& mutex, CURLM*& multi,
                  std::thread& thread);

} // namespace plat::net
