// ServerFileManager as scripts see it: reached through ServerFileManager.Ins. GetFile's
// callback gets the file's bytes (nil when the request failed) and the error text ("" when
// it succeeded).
#include <optional>

#include "engine/lua/bind.h"
#include "net/upload/server_file_manager.h"

namespace {

using Fetched = std::function<void(std::optional<Bytes>, std::string)>;

const engine::lua::Registration<ServerFileManager, engine::Behaviour> serverFileManager(
    "ServerFileManager", [](engine::lua::ClassBuilder<ServerFileManager>& cls) {
      cls.StaticProperty("Ins", [] { return ServerFileManager::Ins(); })
          .StaticProperty("Instance", [] { return ServerFileManager::Instance(); })
          .Static("GetInstance", [] { return ServerFileManager::GetInstance(); })
          .Method("Init", &ServerFileManager::Init)
          .Method("UploadFile", &ServerFileManager::UploadFile)
          .Method("GetFile", [](ServerFileManager& m, const std::string& fileName, Fetched callback) {
            m.GetFile(fileName, [callback = std::move(callback)](const std::shared_ptr<engine::WebRequest>& request) {
              if (!callback) return;
              if (request->result() == engine::WebResult::Success) {
                callback(request->data(), "");
              } else {
                callback(std::nullopt, request->error());
              }
            });
          });
    });

}  // namespace
