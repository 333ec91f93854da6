// A class registered once, beside its binding: documents make it by name without any script
// host, and scripts reach its saved fields as properties that run the document's code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/doc/object_document.h"
#include "engine/lua/bind.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"
#include "lua_test_support.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using lua::ClassBuilder;
using lua::Registration;

// A component with one saved field of each kind the tests need: number, string, enum, reference
// and list. Its Transfer is the single description that both documents and script properties go
// through.
class Gauge : public Behaviour {
 public:
  enum class Mode { Off, On, Auto };
  float level = 0.5f;
  std::string label = "gauge";
  Mode mode = Mode::Off;
  Ref<Transform> target;
  std::vector<int> marks;  // a list: documents keep it, scripts reach it only through a member

  // Runs in both directions, and reading() tells when values flow into the object. The clamp must
  // come after the fields are read: a document's level of 3 and a script's 7 both end as 1.
  void Transfer(Fields& f) override {
    f.Field("level", level);
    f.Field("label", label);
    f.Field("mode", mode);
    f.Field("target", target);
    f.Field("marks", marks);
    // A document's level is clamped, and so is a script's.
    if (f.reading()) level = std::clamp(level, 0.0f, 1.0f);
  }
};

}  // namespace

// Gives the values an enum field accepts, here 0 to 2, so a script's mode = 7 is refused. A value
// added after Auto must become the new last. The unnamed namespace is closed around this because a
// specialization has to stand in a namespace that encloses its template.
template <>
struct EnumRange<Gauge::Mode> {
  static constexpr Gauge::Mode first = Gauge::Mode::Off, last = Gauge::Mode::Auto;
};

namespace {

// Built during static initialization, before any test makes a host, so each later BindClasses
// finds it. Marks returns a copy of the list; changing the result in a script leaves the
// component's own list as it was.
const Registration<Gauge, Behaviour> gauge("Test.Gauge", [](ClassBuilder<Gauge>& cls) {
  cls.Property("label", [](const Gauge& g) { return g.label + "!"; })  // named here: read-only
      .Method("Marks", [](const Gauge& g) { return g.marks; });
});

// A plain TEST without the Lua fixture, so no script host exists. With no fixture to clean up, the
// test resets the player loop itself, before and after.
TEST(ClassRegistration, ADocumentMakesARegisteredComponentWithNoScriptHost) {
  PlayerLoop::Reset();
  const char* text = R"({"format":"quill-objects","version":1,"objects":[
    {"name":"dial","components":[{"type":"Test.Gauge","fields":{"level":3,"label":"oil","mode":2,"marks":[1,5]}}]}]})";
  DocumentContext context;
  auto roots = ObjectDocument::Build(Json::parse(text), nullptr, context);
  ASSERT_EQ(roots.size(), 1u);
  auto* g = roots[0]->GetComponent<Gauge>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->level, 1.0f);
  EXPECT_EQ(g->label, "oil");
  // The document stores the enum as its number, and 2 is Auto.
  EXPECT_EQ(g->mode, Gauge::Mode::Auto);
  EXPECT_EQ(g->marks, (std::vector<int>{1, 5}));
  EXPECT_EQ(ComponentTypes::Find("Gauge"), ComponentTypes::Of(typeid(Gauge))) << "the short name finds it too";
  PlayerLoop::Reset();
}

// Needs no binding of its own: LuaTest::SetUp() binds the registered classes, gauge among them.
class SavedFields : public quill::test::LuaTest {};

// The first reads come before any assignment and so show the defaults: 0.5, 0 and nil. The target
// is compared in C++ with the transform of an object made there, to prove that the reference
// points at the real one.
TEST_F(SavedFields, ScriptsReadAndSetThemThroughTheDocumentsDescription) {
  GameObject* other = GameObject::Create("other");
  Run(R"(
    go = engine.GameObject.New("dial")
    g = go:AddComponent("Test.Gauge")
    level0, mode0, target0 = g.level, g.mode, g.target
    g.level = 7
    g.mode = 1
    g.target = engine.GameObject.Find("other").transform
    level1, mode1, label = g.level, g.mode, g.label
    marks = #g:Marks()
  )");
  EXPECT_FLOAT_EQ(Global<float>("level0"), 0.5f);
  EXPECT_EQ(Global<int>("mode0"), 0);
  EXPECT_EQ(Global<Transform*>("target0"), nullptr);
  EXPECT_FLOAT_EQ(Global<float>("level1"), 1.0f) << "the setter ran the document's clamp";
  EXPECT_EQ(Global<int>("mode1"), 1);
  EXPECT_EQ(Global<std::string>("label"), "gauge!") << "a member named in the binding wins";
  auto* g = GameObject::FindInScenes("dial")->GetComponent<Gauge>();
  EXPECT_EQ(g->target.get(), other->transform());
  EXPECT_EQ(g->mode, Gauge::Mode::On);
  Run("g.target = nil");
  EXPECT_EQ(g->target.get(), nullptr);
}

TEST_F(SavedFields, AValueOfTheWrongKindIsRefusedAndChangesNothing) {
  Run(R"(g = engine.GameObject.New("dial"):AddComponent("Test.Gauge"))");
  struct Case {
    const char* chunk;
    const char* error;
  };
  // Each line is refused for its own reason: a wrong Lua type, an object of the wrong class, a
  // number for a reference, a member without a setter, a list that is no property, and an enum
  // number outside 0 to 2.
  const Case cases[] = {
      {"g.level = 'high'", "number"},
      {"g.target = engine.GameObject.New('x')", "engine.Transform"},
      {"g.target = 5", "engine.Transform"},
      {"g.label = 'x'", "read-only"},
      {"g.marks = {}", "has no such property"},
      {"g.mode = 7", "field 'mode': 7 is not one of its values"},
  };
  for (const Case& c : cases) EXPECT_THAT(Fails(c.chunk), HasSubstr(c.error)) << c.chunk;
  auto* g = GameObject::FindInScenes("dial")->GetComponent<Gauge>();
  // The refused assignments must leave the old values, not a half-written or cleared field.
  EXPECT_EQ(g->level, 0.5f);
  EXPECT_EQ(g->target.get(), nullptr);
}

struct Base {};
struct Derived : Base {};
// Has no registration, so Orphan, which names it as its base, cannot be bound.
struct Unregistered {};
struct Orphan : Unregistered {};

TEST_F(SavedFields, EveryHostBindsABaseBeforeWhatDerivesFromIt) {
  // Registered derived first, and named so that it also sorts first.
  const Registration<Derived, Base> derived("Test.A", [](ClassBuilder<Derived>& cls) { cls.Constructor<>(); });
  const Registration<Base> base("Test.B", [](ClassBuilder<Base>& cls) { cls.Method("Answer", [](const Base&) { return 42; }); });
  const Registration<Orphan, Unregistered> orphan("Test.Orphan");
  // SetUp has already bound this host, before the registrations above existed, so it has to be
  // bound again. The orphan is logged and skipped without stopping the others.
  lua::BindClasses(host);
  // Derived is bound with a constructor only, so Answer can come from Base alone.
  Run("answer = Test.A.New():Answer()");
  EXPECT_EQ(Global<int>("answer"), 42) << "the base's members reach the derived class";
  EXPECT_TRUE(log.Has(LogLevel::Error, "Script class 'Test.Orphan' is not bound: its base class is not registered."));
}

// A missing name on a value type reads as nil and raises no error, while a constant such as zero
// is still found.
TEST_F(SavedFields, AValueTypeAnswersNilForAMissingName) {
  Run("missing, zero = engine.Rect.nothing, engine.Vector2.zero.x");
  EXPECT_EQ(Global<std::optional<int>>("missing"), std::nullopt);
  EXPECT_EQ(Global<int>("zero"), 0);
}

}  // namespace
}  // namespace engine
