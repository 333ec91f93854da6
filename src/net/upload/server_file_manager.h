#pragma once
// The file service's client: uploads a file as a multipart form post and fetches one back by
// name. Each call runs a routine of its own on this component, so several may be in flight.
//
// The download asks `getUrl` with the query parameter "name" (added with "?" or, when the
// address has a query already, "&"); the file service picks the file by it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/bytes.h"
#include "core/singleton/scene_singleton.h"
#include "engine/web/web_request.h"

class ServerFileManager : public Quill::SceneSingleton<ServerFileManager> {
 public:
  using Finished = std::function<void(std::shared_ptr<engine::WebRequest>)>;

  void Init(const std::string& uploadUrl, const std::string& getUrl);
  // Posts the fields "time", "token" and the file part "uploadFile"; `callback` follows the
  // request's end, whatever its outcome.
  void UploadFile(const std::string& fileName, const Bytes& data, std::int32_t time, const std::string& token,
                  std::function<void()> callback);
  // `callback` gets the finished request, from which the caller reads the bytes or the error.
  void GetFile(const std::string& fileName, Finished callback);

  const std::string& uploadAddress() const { return uploadUrl; }
  const std::string& getAddress() const { return getUrl; }

 private:
  std::string getUrl;
  std::string uploadUrl;
};
