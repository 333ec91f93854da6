#pragma once
// The process-wide curl multi handle behind every WebRequest. Main thread only.
#include <curl/curl.h>

#include <cstddef>
#include <vector>

namespace engine {

class WebTransfers {
 public:
  struct Finished {
    CURL* easy;
    CURLcode result;
  };

  // Made on first use; null once it has been torn down at process exit, so requests that
  // outlive it (held by other static objects) can still be destroyed safely.
  static WebTransfers* Get();

  ~WebTransfers();
  WebTransfers(const WebTransfers&) = delete;
  WebTransfers& operator=(const WebTransfers&) = delete;

  // False, with the error logged, when curl refuses the handle.
  bool Add(CURL* easy);
  void Remove(CURL* easy);
  // Moves every transfer on without waiting and hands back the ones that ended. The handles
  // stay in the multi handle until the caller removes them.
  std::vector<Finished> Perform();

  std::size_t size() const { return count_; }

 private:
  WebTransfers();

  CURLM* multi_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace engine
