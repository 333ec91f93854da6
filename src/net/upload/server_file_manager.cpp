/*
 * Sends web requests to two configured addresses and reports their end through callbacks. Both
 * calls build a request and hand it to one shared coroutine; Init has to come first, since the
 * addresses are read when a request is built.
 */
#include "net/upload/server_file_manager.h"

#include "engine/loop/routine.h"
#include "engine/web/url_text.h"

namespace {

// Parameters are taken by value so that the coroutine's frame owns the request and the callback
// after the starting call has returned.
engine::Routine Await(std::shared_ptr<engine::WebRequest> request, ServerFileManager::Finished then) {
  request->SendWebRequest();
  auto done = engine::WaitForDone(request);
  co_await done;
  if (then) then(request);
}

}  // namespace

void ServerFileManager::Init(const std::string& uploadUrl, const std::string& getUrl) {
  this->uploadUrl = uploadUrl;
  this->getUrl = getUrl;
}

void ServerFileManager::UploadFile(const std::string& fileName, const Bytes& data, std::int32_t time,
                                   const std::string& token, std::function<void()> callback) {
  auto request = engine::WebRequest::PostMultipart(
      uploadUrl, {engine::MultipartPart::Text("time", std::to_string(time)), engine::MultipartPart::Text("token", token),
                  engine::MultipartPart::File("uploadFile", data, fileName)});
  StartCoroutine(Await(std::move(request), [callback = std::move(callback)](const std::shared_ptr<engine::WebRequest>&) {
    if (callback) callback();
  }));
}

void ServerFileManager::GetFile(const std::string& fileName, Finished callback) {
  // An address ending in "get?a=1" continues with "&name=", a plain "get" with "?name=".
  const char separator = getUrl.find('?') == std::string::npos ? '?' : '&';
  StartCoroutine(Await(engine::WebRequest::Get(getUrl + separator + "name=" + engine::EscapeURL(fileName)), std::move(callback)));
}
