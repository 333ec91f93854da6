#pragma once
// The world of an update test: a package folder, a persistent folder with the local resource
// folder, a loopback content server the test fills, debug output on (the update's progress lines
// go through FernDebug), and the update controllers' state emptied before and after.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/io/fern_io_sync.h"
#include "core/io/fern_md5.h"
#include "core/settings/builder_helper.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "resources/fixer/src_fixer.h"
#include "resources/fixer/src_fixer_ext.h"
#include "resources/registry/src.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "support/world.h"
#include "update/manifest/game_utility.h"
#include "update/manifest/src_main.h"

namespace update_test {

namespace fs = std::filesystem;
using quill::test::HttpReply;
using quill::test::HttpRequest;

inline std::string Deflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  packed.resize(size);
  return packed;
}

inline std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// One file of a published version: its content and how the server answers for it.
struct Served {
  std::string content;
  bool extra = false;
  // Replaces the reply; gets the number of this file's requests so far (1 for the first).
  std::function<HttpReply(const HttpRequest&, int)> fault;
};

// What NeedRevise reported.
struct Outcome {
  int needs = 0, needNots = 0, fails = 0;
  std::int32_t size = 0;
  int total() const { return needs + needNots + fails; }
};

class UpdateTest : public quill::test::WorldTest {
 protected:
  quill::test::TempDir package, persistent;
  std::unique_ptr<quill::test::HttpServer> server = std::make_unique<quill::test::HttpServer>();
  std::map<std::string, std::shared_ptr<std::atomic<int>>> hits;

  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::SetFolders(package.str(), persistent.str(), persistent.str() + "/cache", package.str());
    engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>()->openDebug = true;
    SRC::Clean();
    SRC::Source = {};
    SRC::Source.folder = package.str();
    SRC::Local = {};
    SRC::Local.folder = persistent.str() + "/src";
    ResetControllers();
    SRCFixer::SetURL(server->url("/res"));
  }
  void TearDown() override {
    ResetControllers();
    server->Stop();
    SRC::Clean();
    WorldTest::TearDown();
  }

  // A fresh host process as far as the update is concerned.
  static void ResetControllers() {
    SRCFixer::Remote.reset();
    SRCFixer::Revision.reset();
    SRCFixer::onComplete = {};
    SRCFixer::isComplete = false;
    SRCFixer::downloadErrorHappen = false;
    SRCFixer::SavePerCount = 15;
    SRCFixer::extraPackageDownloadedOver = false;
    SRCFixer::downloaders.clear();
    SRCFixer::needDownLoadList.clear();
    SRCFixer::downloadingSize = 0;
    SRCFixer::allSize = 0;
    SRCFixerExt::ExtRevision.reset();
    SRCFixerExt::SetPause(true);
    SRCFixerExt::isComplete = false;
    SRCFixerExt::downloadErrorHappen = false;
    SRCFixerExt::allSize = 0;
    SRC::Local.src.reset();
  }

  // Between the cases of a table: a fresh process, server and local folder.
  void StartOver() {
    ResetControllers();
    server = std::make_unique<quill::test::HttpServer>();
    SRCFixer::SetURL(server->url("/res"));
    fs::remove_all(persistent.path() / "src");
  }

  static SRCEntry EntryOf(const std::string& name, const std::string& content) {
    const std::string served = Deflate(content);
    return {name, static_cast<std::int32_t>(served.size()), FernMD5::From(content, "x2"), Crc(served)};
  }
  static SRCMain Manifest(const std::string& version, const std::map<std::string, Served>& files) {
    SRCMain m;
    m.version = Version(version);
    for (const auto& [name, file] : files) (file.extra ? m.extras : m.entries).push_back(EntryOf(name, file.content));
    return m;
  }

  // The content server offers `version` with these files below "/res".
  void Publish(const std::string& version, const std::map<std::string, Served>& files, std::string manifest = "") {
    if (manifest.empty()) manifest = Manifest(version, files).ToText();
    server->ServeBody("/res/version.txt", version);
    server->ServeBody("/res/src.json", manifest);
    for (const auto& [name, file] : files) {
      auto count = std::make_shared<std::atomic<int>>(0);
      hits[name] = count;
      server->Handle("GET", "/res/" + name + ".ab",
                     [body = Deflate(file.content), fault = file.fault, count](const HttpRequest& r) {
                       int n = ++*count;
                       return fault ? fault(r, n) : quill::test::RangedReply(r, body);
                     });
    }
  }
  int Hits(const std::string& name) { return hits.count(name) ? hits[name]->load() : 0; }

  // The package shipped with the app: version and manifest.
  void Ship(const std::string& version, const std::map<std::string, Served>& files) {
    package.Write("version.txt", version);
    package.Write("src.json", Manifest(version, files).ToText());
    SRC::Source.version = Version(version);
    SRC::Local.version = Version(version);
  }
  // The local folder as a completed earlier revision left it.
  void Installed(const std::string& version, const std::map<std::string, Served>& files) {
    persistent.Write("src/version.txt", version);
    persistent.Write("src/src.json", Manifest(version, files).ToText());
    for (const auto& [name, file] : files) persistent.Write("src/" + name + ".ab", file.content);
    SRC::Local.version = Version(version);
  }

  static bool Await(const std::function<bool()>& done, double seconds = 20, double dt = 0.05) {
    return AwaitReal(done, seconds, dt);
  }

  Outcome Check(bool withFail = true, double seconds = 20) {
    auto outcome = std::make_shared<Outcome>();
    SRCFixer::NeedRevise([outcome](std::int32_t size) { ++outcome->needs, outcome->size = size; },
                         [outcome] { ++outcome->needNots; },
                         withFail ? std::function<void()>([outcome] { ++outcome->fails; }) : nullptr);
    Await([&] { return outcome->total() > 0; }, seconds);
    Await([] { return false; }, 0.05);  // nothing further arrives
    return *outcome;
  }
  // Revise, then frames until the run ends; the number of onComplete calls.
  int ReviseToEnd(double seconds = 30, double dt = 0.05) {
    int completions = 0;
    SRCFixer::onComplete = [&completions] { ++completions; };
    SRCFixer::Revise();
    Await([] { return SRCFixer::isComplete; }, seconds, dt);
    SRCFixer::onComplete = {};
    return completions;
  }

  std::string Local(const std::string& name) const {
    return fs::exists(persistent.path() / "src" / name) ? persistent.Read("src/" + name) : "<none>";
  }
  std::optional<SRCRevision> StoredPlan() const {
    std::string text = Local("revision.json");
    return text == "<none>" ? std::nullopt : SRCRevision::FromText(text);
  }
};

}  // namespace update_test
