/*
 * Checks that PrefabManager makes copies of a template without keeping references to it, and that
 * the scroll source reuses the items it is given back. The fixture writes one bundle with the Bag
 * template, and the tests reach it by its short loader path. Reference counts on the template's
 * record show who still holds it. Asynchronous copies and destroyed objects need frames to run, so
 * those tests tick before they check.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "resources/prefab/loop_scroll_prefab_source.h"
#include "resources/prefab/prefab_manager.h"
#include "resources/resources_test.h"

namespace {

using Quill::PrefabManager;
using Quill::ResourceManager;

class Templates : public quill::test::ResourcesTest {
 protected:
  static inline const std::string kBag = "Assets/ABResources/UI/Panels/Bag";

  // The manifest entry and the bundle file both use the per-asset name, here
  // assets_abresources_ui_panels_bag. The two must agree with each other and with the name the
  // loader derives from UI/Panels/Bag.
  void SetUp() override {
    ResourcesTest::SetUp();
    WriteManifest({{ResourceManager::GetBundleName(kBag, false), {}}});
    engine::AssetBundleWriter writer;
    writer.Add(kBag, engine::ObjectTemplate::kTypeTag,
               R"({"format":"quill-objects","version":1,"objects":[{"name":"Bag"}]})");
    WriteWith(writer, ResourceManager::GetBundleName(kBag, false));
  }
};

TEST_F(Templates, LoadGivesAnInactiveCopyNamedLikeTheTemplateAndGivesTheReferenceBack) {
  // Holding one reference gives a baseline of 1, so the check after Load can tell whether the copy
  // kept one of its own.
  engine::ObjectTemplate* held = PrefabManager::GetPrefab("UI/Panels/Bag");
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(Asset(kBag)->_refCount, 1);
  engine::GameObject* parent = engine::GameObject::Create("Canvas");
  // Backslashes in the path lead to the same template, and the last argument decides whether the
  // copy starts active.
  engine::GameObject* bag = PrefabManager::Load("UI\\Panels\\Bag", parent, false);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->name(), "Bag");
  EXPECT_FALSE(bag->activeSelf());
  EXPECT_EQ(bag->parent(), parent);
  EXPECT_EQ(Asset(kBag)->_refCount, 1) << "the copy holds no reference of the template";
  engine::GameObject* top = PrefabManager::GetInstance(held, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name(), "Bag");
  EXPECT_TRUE(top->activeSelf());
  EXPECT_EQ(top->parent(), nullptr);
}

TEST_F(Templates, AMissingTemplateGivesNothingAndNoCallback) {
  engine::LogCapture log;
  EXPECT_EQ(PrefabManager::Load("UI/Panels/None", nullptr, true), nullptr);
  int calls = 0;
  PrefabManager::LoadAsync("UI/Panels/None", [&](engine::GameObject*) { ++calls; });
  // Gives a late callback three frames to arrive before the count of zero is checked.
  Frames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "PrefabManager: no template to copy"));
}

TEST_F(Templates, LoadAsyncHandsOverATopLevelCopyAsTheEngineNamesIt) {
  std::vector<std::string> names;
  PrefabManager::LoadAsync("UI/Panels/Bag", [&](engine::GameObject* copy) { names.push_back(copy->name()); });
  ASSERT_TRUE(Settle([&] { return !names.empty(); }));
  // The asynchronous way leaves the engine's (Clone) ending on the name, while Load and
  // GetInstance give the plain template name.
  EXPECT_EQ(names, std::vector<std::string>{"Bag(Clone)"});
  EXPECT_EQ(Asset(kBag)->_refCount, 0) << "the template's reference was given back";
}

TEST_F(Templates, TheScrollSourceReusesReturnedItemsOldestFirstAndReportsTheirIndex) {
  LoopScrollPrefabSource source;
  source.Template = PrefabManager::GetPrefab("UI/Panels/Bag");
  engine::GameObject* list = engine::GameObject::Create("List");
  auto* scroll = list->AddComponent<LoopScrollRect>();
  std::vector<int> returned;
  scroll->ReturnItem = [&](int index) { returned.push_back(index); };

  engine::GameObject* a = source.GetObject();
  engine::GameObject* b = source.GetObject();
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  // ReturnObject reads the list index from the item's name, so the names set here become the 12
  // and 7 reported to the list.
  a->SetName("12");
  b->SetName("7");
  source.ReturnObject(scroll, a);
  source.ReturnObject(scroll, b);
  EXPECT_EQ(returned, (std::vector<int>{12, 7}));
  EXPECT_FALSE(a->activeSelf());
  ASSERT_NE(a->parent(), nullptr);
  EXPECT_EQ(a->parent()->name(), "LoopScrollPool");
  EXPECT_EQ(a->parent(), b->parent()) << "one holder for every parked item";

  // The pool is first in, first out: a was returned before b, so it is handed out first, and it is
  // active again.
  EXPECT_EQ(source.GetObject(), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(source.GetObject(), b);

  engine::LogCapture log;
  b->SetName("Bag");
  source.ReturnObject(scroll, b);
  source.ReturnObject(nullptr, a);
  EXPECT_EQ(returned.size(), 2u) << "a name that is no index and a missing list call nothing";
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "item name 'Bag' is not a list index"));

  engine::Ref<engine::GameObject> ra(a), rb(b);
  source.Clear();
  // Destruction takes effect as frames run; after that the two Refs read as empty.
  Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
}

}  // namespace
