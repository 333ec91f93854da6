/*
 * Packs one record of each of five kinds under its own tag and checks that the loader gives back
 * the matching class with its bytes and count, and that a typed load refuses a record of another
 * kind.
 */
#include <gtest/gtest.h>

#include "resources/records/data_record.h"
#include "engine/object/type_name.h"
#include "resources/resources_test.h"

namespace {

using Quill::ResourceManager;

class Records : public quill::test::ResourcesTest {};

TEST_F(Records, EachKindReadsAsItsOwnClassWithItsBytesAndCount) {
  const std::vector<std::pair<std::string, const char*>> kinds = {
      {"Data/a", BinaryAsset::kTypeTag}, {"Sound/b", ACBAsset::kTypeTag}, {"Sound/c", ACFAsset::kTypeTag},
      {"Sound/d", AWBAsset::kTypeTag}, {"Videos/e", USMAsset::kTypeTag}};
  std::map<std::string, std::vector<std::string>> manifest;
  for (const auto& [path, tag] : kinds) {
    std::string text = std::string("bytes of ") + tag;
    // A record pairs its bytes with num, their length, and Counted is expected to return the whole
    // text. Each text contains the tag, so records that were mixed up would not match.
    auto payload = engine::RecordAsset::Encode(
        {{"datas", std::vector<std::uint8_t>(text.begin(), text.end())}, {"num", static_cast<std::int32_t>(text.size())}});
    ASSERT_TRUE(payload);
    engine::AssetBundleWriter writer;
    writer.Add(ResourceManager::GetAssetName(path), tag, *payload);
    WriteWith(writer, ResourceManager::GetBundleNameByAssetName(path, false));
    manifest[ResourceManager::GetBundleNameByAssetName(path, false)] = {};
  }
  // Written once after the loop, with every bundle listed and none depending on another, and
  // before the first load.
  WriteManifest(manifest);
  for (const auto& [path, tag] : kinds) {
    auto* record = dynamic_cast<DataRecord*>(ResourceManager::LoadAsset(path));
    ASSERT_NE(record, nullptr) << path;
    EXPECT_EQ(engine::FullTypeName(typeid(*record)), tag);
    auto counted = record->Counted();
    ASSERT_TRUE(counted) << path;
    EXPECT_EQ(std::string(counted->begin(), counted->end()), std::string("bytes of ") + tag);
  }
  EXPECT_NE(ResourceManager::LoadBinary("Data/a"), nullptr);
  EXPECT_NE(ResourceManager::LoadUSM("Videos/e"), nullptr);
  // The same path loads as a movie just above, so the null comes from the class and not from a
  // missing asset.
  EXPECT_EQ(ResourceManager::LoadBinary("Videos/e"), nullptr) << "a movie is no binary record";
}

}  // namespace
