/*
 * Checks that trees of objects survive being written as JSON and built again, whether through a
 * template, a bundle or the cloning of live objects. The fixture registers one component type with
 * many kinds of field and builds a parent and child that refer to each other's parts. Data runs
 * from that tree through Write to text, then from parsed text through Build or Instantiate to new
 * objects, whose fields, references and hierarchy are compared. Malformed documents are judged by
 * the logged error together with how many roots were still made.
 */
#include <gtest/gtest.h>

#include "engine/object/component_types.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/doc/instantiate.h"
#include "engine/doc/object_document.h"
#include "engine/log/log.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace engine {
namespace {

enum class Mode { Off, On };

// A component with a field of every kind, including references.
class Sample : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  Vector3 offset;
  Color tint{1, 1, 1, 1};
  Mode mode = Mode::Off;
  std::vector<int> steps;
  Ref<GameObject> target;
  Ref<Sample> peer;
  // What the fields held when the component woke.
  std::string seenAtAwake;

  // Captures what is visible at this moment, with "-" for an empty target, so a test can tell
  // whether fields and references were filled in before Awake ran.
  void Awake() override { seenAtAwake = label + "/" + (target ? target->name() : "-"); }
  // The same list serves writing and reading, so a field missing here would be neither saved nor
  // restored. seenAtAwake is left out on purpose of the test: a copy's value then comes from its
  // own Awake.
  void Transfer(Fields& f) override {
    f.Field("count", count);
    f.Field("speed", speed);
    f.Field("label", label);
    f.Field("offset", offset);
    f.Field("tint", tint);
    f.Field("mode", mode);
    f.Field("steps", steps);
    f.Field("target", target);
    f.Field("peer", peer);
  }
};

class Documents : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Documents name a component by this string, so the type has to be registered under it before
    // a document that uses it is built.
    ComponentTypes::Register<Sample>("Sample");
  }

  // root (Sample -> child, peer = child's Sample) / child (Sample -> outside)
  GameObject* MakeTree(GameObject* outside = nullptr) {
    GameObject* root = GameObject::Create("root");
    // The third argument gives the child a RectTransform, which the static_cast on the next line
    // relies on.
    GameObject* child = GameObject::Create("child", root, true);
    auto* rect = static_cast<RectTransform*>(child->transform());
    rect->SetAnchoredPosition({3, 4});
    rect->SetSizeDelta({50, 60});
    root->transform()->SetLocalPosition({1, 2, 3});
    root->transform()->SetLocalEulerAngles({0, 0, 30});
    child->layer = 5;
    child->tag = "Player";
    auto* a = root->AddComponent<Sample>();
    auto* b = child->AddComponent<Sample>();
    a->count = 7;
    a->speed = 1.5f;
    // A non-ASCII letter makes the label prove that UTF-8 text survives dump and parse.
    a->label = "héllo";
    a->offset = {1, 2, 3};
    a->mode = Mode::On;
    a->steps = {1, 2, 3};
    a->target = child;
    a->peer = b;
    b->target = outside;
    // Disabled so that the enabled flag has a value other than its default to carry through a
    // copy.
    b->SetEnabled(false);
    return root;
  }
};

TEST_F(Documents, TemplateRoundTripKeepsEveryFieldAndTheTextIsStable) {
  // With no outside object, each reference in the tree is internal or empty, so the text can stand
  // alone.
  GameObject* tree = MakeTree(nullptr);
  DocumentContext write;
  std::string text = ObjectDocument::Write({tree}, write).dump();
  // The template is made from parsed text, so the copy can hold only what the document really
  // recorded.
  ObjectTemplate asset("tree", Json::parse(text));
  GameObject* copy = Instantiate(asset);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "root(Clone)");
  auto* a = copy->GetComponent<Sample>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 7);
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  EXPECT_EQ(a->label, "héllo");
  EXPECT_EQ(a->mode, Mode::On);
  EXPECT_EQ(a->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->seenAtAwake, "héllo/child");  // fields and references were set before Awake
  GameObject* child = copy->Find("child");
  ASSERT_NE(child, nullptr);
  // The original tree is still alive, so comparing with the copy's own child shows that the
  // reference was resolved inside the copy.
  EXPECT_EQ(a->target.get(), child);
  EXPECT_EQ(a->peer.get(), child->GetComponent<Sample>());
  EXPECT_FALSE(child->GetComponent<Sample>()->enabled());
  EXPECT_EQ(child->layer, 5);
  EXPECT_EQ(child->tag, "Player");
  auto* rect = dynamic_cast<RectTransform*>(child->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(3, 4));
  EXPECT_EQ(rect->sizeDelta(), Vector2(50, 60));
  EXPECT_NEAR(copy->transform()->localEulerAngles().z, 30, 1e-3);

  // Written again, the copy gives the same document but for the root's name.
  copy->SetName("root");
  DocumentContext again;
  EXPECT_EQ(ObjectDocument::Write({copy}, again).dump(), text);
}

TEST_F(Documents, InstantiatePointsInnerReferencesIntoTheCopyAndKeepsOuterOnes) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* tree = MakeTree(outside);
  GameObject* parent = GameObject::Create("parent");
  // Moved away from the origin so that local and world positions differ: the copy keeps its local
  // (1, 2, 3), not the same world position.
  parent->transform()->SetPosition({100, 0, 0});
  GameObject* copy = Instantiate(tree, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
  auto* a = copy->GetComponent<Sample>();
  GameObject* copiedChild = copy->Find("child");
  EXPECT_EQ(a->target.get(), copiedChild);
  EXPECT_NE(a->target.get(), tree->Find("child"));
  // The target lies outside the cloned tree, so the copy shares it instead of getting a clone or
  // an empty reference.
  EXPECT_EQ(copiedChild->GetComponent<Sample>()->target.get(), outside);

  // Instantiating a component clones the object it sits on and returns the matching component of
  // the copy, which is why its transform can be compared with the tree's.
  Component* copiedComponent = Instantiate(tree->GetComponent<Sample>(), nullptr, true);
  ASSERT_NE(copiedComponent, nullptr);
  EXPECT_EQ(dynamic_cast<Sample*>(copiedComponent)->count, 7);
  EXPECT_EQ(copiedComponent->transform()->position(), tree->transform()->position());
}

TEST_F(Documents, BadDocumentsAreLoggedAndNeverHalfApplied) {
  struct Case {
    const char* what;
    const char* text;
    std::size_t roots;  // what still gets made
    const char* error;
  };
  // Faults in the document's outer shape, or an entry that is no object, give no root. Faults
  // inside an object are logged while the object is still made, so those rows expect one root, or
  // two where both objects share an id.
  const Case cases[] = {
      {"not an object", "[1,2]", 0, "not an object document"},
      {"other format", R"({"format":"x","version":1,"objects":[]})", 0, "not an object document"},
      {"future version", R"({"format":"quill-objects","version":9,"objects":[]})", 0, "unsupported version 9"},
      {"objects not a list", R"({"format":"quill-objects","version":1,"objects":{}})", 0, "is not a list"},
      {"entry not an object", R"({"format":"quill-objects","version":1,"objects":[3]})", 0, "not a JSON object"},
      {"unknown component", R"({"format":"quill-objects","version":1,"objects":[{"name":"a","components":[{"type":"Nope"}]}]})", 1, "unknown component type 'Nope'"},
      {"wrong field kind", R"({"format":"quill-objects","version":1,"objects":[{"name":"a","components":[{"type":"Sample","fields":{"count":"x","label":"kept"}}]}]})", 1, "field 'count'"},
      {"int out of range", R"({"format":"quill-objects","version":1,"objects":[{"name":"a","components":[{"type":"Sample","fields":{"count":99999999999}}]}]})", 1, "field 'count'"},
      {"dangling reference", R"({"format":"quill-objects","version":1,"objects":[{"name":"a","components":[{"type":"Sample","fields":{"target":{"ref":42}}}]}]})", 1, "unknown local id 42"},
      {"handle from a file", R"({"format":"quill-objects","version":1,"objects":[{"name":"a","components":[{"type":"Sample","fields":{"target":{"handle":[1,1]}}}]}]})", 1, "field 'target'"},
      {"duplicate ids", R"({"format":"quill-objects","version":1,"objects":[{"name":"a","id":1},{"name":"b","id":1}]})", 2, "local id 1 is used twice"},
  };
  for (const Case& c : cases) {
    // The reset empties the scene, so the root count checked below belongs to this case alone. The
    // component type is registered again after it, before Build needs it.
    PlayerLoop::Reset();
    ComponentTypes::Register<Sample>("Sample");
    LogCapture log;
    DocumentContext context;
    context.documentName = "bad";
    // Each text is well-formed JSON, so the errors come from Build and not from the parser.
    auto roots = ObjectDocument::Build(Json::parse(c.text), nullptr, context);
    EXPECT_EQ(roots.size(), c.roots) << c.what;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.what;
    // The staging object never stays behind.
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), c.roots) << c.what;
  }
  // A bad field leaves its default and the good ones are applied.
  LogCapture log;
  DocumentContext context;
  // Index 6 is the "wrong field kind" row, so a row inserted above it would change which document
  // is built here.
  auto roots = ObjectDocument::Build(Json::parse(cases[6].text), nullptr, context);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->GetComponent<Sample>()->count, 0);
  EXPECT_EQ(roots[0]->GetComponent<Sample>()->label, "kept");
}

TEST_F(Documents, NumbersOutsideAFieldsRangeAreRefusedWithItsName) {
  struct Case {
    const char* object;  // one object of the document
    const char* error;
  };
  // The largest finite float is about 3.4e38, so -3.5e38 is just past the range although it is an
  // ordinary double.
  const Case cases[] = {
      // A float field given a finite number beyond float range (it would come back as infinity).
      {R"({"transform":{"fields":{"localPosition":[1e39,0,0]}}})", "field 'localPosition'"},
      {R"({"name":"a","components":[{"type":"Sample","fields":{"speed":-3.5e38}}]})", "field 'speed'"},
      // An enumeration given a number its type cannot hold, or one it does not name.
      {R"({"name":"a","components":[{"type":"Sample","fields":{"mode":99999999999}}]})", "field 'mode'"},
      {R"({"name":"a","components":[{"type":"engine.Image","fields":{"type":-5}}]})", "field 'type'"},
      {R"({"name":"a","components":[{"type":"engine.Image","fields":{"fillMethod":5}}]})", "field 'fillMethod'"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    DocumentContext context;
    // Each row holds one object, and the envelope around it is valid, so one root is expected and
    // the named field is the sole fault.
    std::string text = std::string(R"({"format":"quill-objects","version":1,"objects":[)") + c.object + "]}";
    auto roots = ObjectDocument::Build(Json::parse(text), nullptr, context);
    ASSERT_EQ(roots.size(), 1u) << c.object;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << c.object;
    // For the first row this shows that one bad element refuses the whole vector and leaves the
    // default position.
    EXPECT_EQ(roots[0]->transform()->localPosition(), Vector3(0, 0, 0)) << c.object;
    // Rows without an Image skip this. For the others, a refused number must leave the default of
    // each enumeration.
    if (auto* image = roots[0]->GetComponent<Image>()) {
      EXPECT_EQ(image->type, Image::Type::Simple);
      EXPECT_EQ(image->fillMethod, Image::FillMethod::Radial360);
    }
  }
  // The edges themselves are kept.
  DocumentContext context;
  // 3 reads as Filled and 0 as Horizontal. Both differ from the defaults, Simple and Radial360, so
  // the checks cannot pass on fields that were never read.
  auto roots = ObjectDocument::Build(Json::parse(R"({"format":"quill-objects","version":1,"objects":[
    {"name":"a","components":[{"type":"engine.Image","fields":{"type":3,"fillMethod":0}}]}]})"), nullptr, context);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->GetComponent<Image>()->type, Image::Type::Filled);
  EXPECT_EQ(roots[0]->GetComponent<Image>()->fillMethod, Image::FillMethod::Horizontal);
}

TEST_F(Documents, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  std::string text = R"({"format":"quill-objects","version":1,"objects":[)";
  // Opens 2000 nested lists of children and then closes them all, so the text is well formed and
  // depth is its one fault. The parser has to get through it as well as Build.
  for (int i = 0; i < 2000; ++i) text += R"({"name":"n","children":[)";
  for (int i = 0; i < 2000; ++i) text += "]}";
  text += "]}";
  LogCapture log;
  DocumentContext context;
  auto roots = ObjectDocument::Build(Json::parse(text), nullptr, context);
  EXPECT_TRUE(log.Has(LogLevel::Error, "nested deeper than 128"));
  ASSERT_EQ(roots.size(), 1u);  // the first 128 levels are made
}

// Follows a document through storage: its text is packed under the template type tag, written to a
// file, loaded back as an asset and instantiated. The final check shows that the reference from
// root to child still resolves inside the copy.
TEST_F(Documents, ATemplateStoredInABundleInstantiatesWithItsReferences) {
  quill::test::TempDir folder;
  GameObject* tree = MakeTree();
  DocumentContext write;
  std::string text = ObjectDocument::Write({tree}, write).dump();
  AssetBundleWriter writer;
  ASSERT_TRUE(writer.Add("Assets/ABResources/ui/panel", ObjectTemplate::kTypeTag, text));
  ASSERT_TRUE(writer.Write(folder.str() + "/ui.ab"));
  AssetBundle* bundle = AssetBundle::LoadFromFile(folder.str() + "/ui.ab");
  ASSERT_NE(bundle, nullptr);
  auto* asset = bundle->LoadAsset<ObjectTemplate>("Assets/ABResources/ui/panel");
  ASSERT_NE(asset, nullptr);
  GameObject* copy = Instantiate(*asset);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Sample>()->target.get(), copy->Find("child"));
  bundle->Unload(true);
}

}  // namespace
}  // namespace engine
