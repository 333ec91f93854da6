#pragma once
// The build settings the codec reads (key prefix, DES IV), placed as a package's "init" scene
// places them, and the message key reset around every test.
#include "core/settings/builder_helper.h"
#include "engine/object/game_object.h"
#include "net/codec/encrypt_helper.h"
#include "support/world.h"

namespace net_test {

inline constexpr const char* kKeyPrefix = "Qu1ll-Test#Prefix!20";
inline constexpr const char* kIV = "0123456789ABCDEF";

class NetTest : public quill::test::WorldTest {
 protected:
  BuilderHelper* settings = nullptr;

  void SetUp() override {
    WorldTest::SetUp();
    settings = engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>();
    settings->strKeyPrefix = kKeyPrefix;
    settings->rgbIV = kIV;
    Quill::Net::EncryptHelper::key = 0;
    Quill::Net::EncryptHelper::encode_key_bytes = {};
  }
  void TearDown() override {
    Quill::Net::EncryptHelper::key = 0;
    Quill::Net::EncryptHelper::encode_key_bytes = {};
    WorldTest::TearDown();
  }
};

}  // namespace net_test
