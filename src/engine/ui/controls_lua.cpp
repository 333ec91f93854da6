// The controls as scripts see them. Their events are shared lists: `b.onClick = a.onClick`
// makes both buttons call the same listeners.
#include "engine/lua/bind.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine::lua {
namespace {

// These namespace-scope constants exist for what their constructors do. Those run during static
// initialization in the order written here, so the Selectable entry is constructed before the
// Button, Toggle, Slider and InputField entries that name it as their base.
const Registration<Selectable, Behaviour> selectable("engine.Selectable", [](ClassBuilder<Selectable>& cls) {
  // The state numbers are written out by hand, so a change to the order of the C++ enum has to be
  // repeated here. currentSelectionState and stateColor are bound without a setter function,
  // unlike interactable and targetGraphic.
  cls.Enum("SelectionState", {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}})
      .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
      .Property("targetGraphic", &Selectable::targetGraphic, [](Selectable& s, Graphic* g) { s.SetTargetGraphic(g); })
      .Property("currentSelectionState", &Selectable::currentSelectionState)
      .Property("stateColor", &Selectable::stateColor)
      .Method("IsInteractable", &Selectable::IsInteractable)
      .Method("Select", &Selectable::Select);
});

const Registration<Button, Selectable> button("engine.Button", [](ClassBuilder<Button>& cls) {
  // A lambda with no declared return type returns by value, even when the call inside it yields a
  // reference. Scripts therefore receive a copy of the event object, and sharing works because a
  // copy still stands for the same listener list. The other event properties below follow the same
  // pattern.
  cls.Property("onClick", [](Button& b) { return b.onClick(); }, &Button::SetOnClick);
});

const Registration<Toggle, Selectable> toggle("engine.Toggle", [](ClassBuilder<Toggle>& cls) {
  // Assigning isOn from a script runs SetIsOn and not a plain field write. The quiet variant
  // cannot be reached by assignment and has to be called by name.
  cls.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
      .Property("graphic", &Toggle::graphic, [](Toggle& t, Graphic* g) { t.SetGraphic(g); })
      .Property("onValueChanged", [](Toggle& t) { return t.onValueChanged(); }, &Toggle::SetOnValueChanged)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
});

const Registration<Slider, Selectable> slider("engine.Slider", [](ClassBuilder<Slider>& cls) {
  // The numbers must match the C++ Direction values. The lambdas for fillRect and handleRect fix
  // the argument at a plain RectTransform pointer, whatever parameter type the setters themselves
  // declare.
  cls.Enum("Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}})
      .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
      .Property("value", &Slider::value, &Slider::SetValue)
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
      .Property("fillRect", &Slider::fillRect, [](Slider& s, RectTransform* r) { s.SetFillRect(r); })
      .Property("handleRect", &Slider::handleRect, [](Slider& s, RectTransform* r) { s.SetHandleRect(r); })
      .Property("onValueChanged", [](Slider& s) { return s.onValueChanged(); }, &Slider::SetOnValueChanged)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
});

// Registered directly on Behaviour, so a scroll rect does not get interactable, Select or the
// other Selectable members through its base.
const Registration<ScrollRect, Behaviour> scrollRect("engine.ScrollRect", [](ClassBuilder<ScrollRect>& cls) {
  // The whole position and its two single axes are separate properties, each with its own setter,
  // so a script can move one axis without reading and writing back the other.
  cls.Enum("MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}})
      .Property("content", &ScrollRect::content, [](ScrollRect& s, RectTransform* r) { s.SetContent(r); })
      .Property("viewport", &ScrollRect::viewport, [](ScrollRect& s, RectTransform* r) { s.SetViewport(r); })
      .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                [](ScrollRect& s, Vector2 p) { s.SetNormalizedPosition(p); })
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition)
      .Property("onValueChanged", [](ScrollRect& s) { return s.onValueChanged(); }, &ScrollRect::SetOnValueChanged)
      .Property("dragging", &ScrollRect::dragging)
      .Method("StopMovement", &ScrollRect::StopMovement);
});

const Registration<InputField, Selectable> inputField("engine.InputField", [](ClassBuilder<InputField>& cls) {
  // The getter hands out the text by value, so a script never holds a reference into the field.
  // The setter takes its own string and moves it on, which saves a second copy;
  // SetTextWithoutNotify does the same.
  cls.Property("text", [](const InputField& f) { return f.text(); }, [](InputField& f, std::string s) { f.SetText(std::move(s)); })
      .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
      .Property("textComponent", &InputField::textComponent, [](InputField& f, Text* t) { f.SetTextComponent(t); })
      .Property("placeholder", &InputField::placeholder, [](InputField& f, Graphic* g) { f.SetPlaceholder(g); })
      .Property("isFocused", &InputField::isFocused)
      .Property("onValueChanged", [](InputField& f) { return f.onValueChanged(); }, &InputField::SetOnValueChanged)
      .Property("onEndEdit", [](InputField& f) { return f.onEndEdit(); }, &InputField::SetOnEndEdit)
      .Method("SetTextWithoutNotify", [](InputField& f, std::string s) { f.SetTextWithoutNotify(std::move(s)); })
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField)
      .Method("ProcessTyped", &InputField::ProcessTyped);
});

const Registration<ContentSizeFitter, Behaviour> fitter("engine.ContentSizeFitter", [](ClassBuilder<ContentSizeFitter>& cls) {
  // These values repeat the declaration order of ContentSizeFitter::FitMode, where Unconstrained
  // is 0, and have to change with it. Each method handles a single axis, so fitting both takes two
  // calls.
  cls.Enum("FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}})
      .Method("SetLayoutHorizontal", &ContentSizeFitter::SetLayoutHorizontal)
      .Method("SetLayoutVertical", &ContentSizeFitter::SetLayoutVertical);
});

const Registration<LayoutRebuilder> rebuilder("engine.LayoutRebuilder", [](ClassBuilder<LayoutRebuilder>& cls) {
  // Both are static, so scripts call them on the class without an instance. The first rebuilds at
  // once, for code that needs the sizes straight away; the second leaves the work to the frame's
  // canvas step.
  cls.Static("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate)
      .Static("MarkLayoutForRebuild", &LayoutRebuilder::MarkLayoutForRebuild);
});

}  // namespace
}  // namespace engine::lua
