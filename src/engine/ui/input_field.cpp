/*
 * Holds the edited text of an input field and keeps its label and placeholder in step. Typed text,
 * setters and loading all end in `SetTextWithoutNotify`, which applies the limit and calls `Show`;
 * `SetText` adds the change event. Focus gates typing, and losing it raises the end-edit event.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/object/fields.h"

namespace engine {
namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string InputField::Limited(std::string text) const {
  if (characterLimit_ <= 0) return text;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // The cut falls on the first byte of the character past the limit. With limit 2, "aéb" is four
    // bytes and is cut at index 3, leaving "aé" whole.
    if (count++ == characterLimit_) {
      text.resize(i);
      break;
    }
  }
  return text;
}

void InputField::SetText(std::string text) {
  std::string next = Limited(std::move(text));
  // Compared after limiting, so typing into a full field raises no event.
  if (next == text_) return;
  SetTextWithoutNotify(std::move(next));
  onValueChanged_.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Limited(std::move(text));
  Show();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  SetText(text_);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  Show();
}

void InputField::SetPlaceholder(Graphic* graphic) {
  placeholder_ = graphic;
  Show();
}

void InputField::Show() {
  if (Text* t = textComponent_.get()) t->SetText(text_);
  if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (IsInteractable() && !readOnly) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls this again returns at once.
  focused_ = false;
  onEndEdit_.Invoke(text_);
}

void InputField::ProcessTyped(const std::string& typed) {
  if (!focused_ || readOnly) return;
  std::string next = text_;
  for (char c : typed) {
    if (c == '\n' || c == '\r') {
      // The text is committed before editing ends, so listeners get the final text; whatever
      // follows the break is dropped.
      SetText(std::move(next));
      DeactivateInputField();
      return;
    }
    if (c == '\b') {
      while (!next.empty() && IsContinuation(next.back())) next.pop_back();
      if (!next.empty()) next.pop_back();
      continue;
    }
    next.push_back(c);
  }
  SetText(std::move(next));
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button == PointerEventData::InputButton::Left) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& data) {
  Selectable::OnDeselect(data);
  DeactivateInputField();
}

void InputField::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f.Field("text", text_);
  f.Field("characterLimit", characterLimit_);
  f.Field("readOnly", readOnly);
  f.Field("textComponent", textComponent_);
  f.Field("placeholder", placeholder_);
  if (f.reading()) {
    characterLimit_ = std::max(0, characterLimit_);
    // `text_` was read raw, so it is limited and shown here, after the limit itself is known,
    // without calling listeners.
    SetTextWithoutNotify(text_);
  }
}

}  // namespace engine
