#pragma once
// A control that edits a line of text. A click focuses it; while focused it takes typed text
// (from the desktop window or a test); it ends editing when deselected or on a line break. Its
// text shows in `textComponent`, and `placeholder` shows while the text is empty.
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField final : public Selectable, public IPointerClickHandler {
 public:
  const std::string& text() const { return text_; }
  // Cut to `characterLimit` characters; calls the change listeners when it changes.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  // 0 for no limit; counted in characters (code points).
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  bool readOnly = false;
  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* text);
  Graphic* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Graphic* graphic);
  bool isFocused() const { return focused_; }

  InputFieldEvent& onValueChanged() { return onValueChanged_; }
  void SetOnValueChanged(const InputFieldEvent& event) { onValueChanged_ = event; }
  InputFieldEvent& onEndEdit() { return onEndEdit_; }
  void SetOnEndEdit(const InputFieldEvent& event) { onEndEdit_ = event; }

  void ActivateInputField();
  void DeactivateInputField();
  // Typed text while focused: "\b" removes the last character, a line break ends editing.
  void ProcessTyped(const std::string& typed);

  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect(BaseEventData& data) override;
  void Transfer(Fields& fields) override;

 private:
  std::string Limited(std::string text) const;
  void Show();

  std::string text_;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  InputFieldEvent onValueChanged_;
  InputFieldEvent onEndEdit_;
};

}  // namespace engine
