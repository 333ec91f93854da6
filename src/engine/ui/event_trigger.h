#pragma once
// A component that takes every pointer and selection event and passes each to the listeners
// added for its type. Components that relay events elsewhere derive from it and override the
// handlers they need (an override that still wants the listeners calls the base).
#include <functional>

#include "engine/loop/behaviour.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler {
 public:
  enum class Type {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, UpdateSelected = 8, Select, Deselect,
    InitializePotentialDrag = 12, BeginDrag, EndDrag,
  };
  // Selection events carry the event system's pointer as it stands.
  using Event = UIEvent<PointerEventData>;

  Event& Listeners(Type type);

  void OnPointerEnter(PointerEventData& d) override { Fire(Type::PointerEnter, d); }
  void OnPointerExit(PointerEventData& d) override { Fire(Type::PointerExit, d); }
  void OnPointerDown(PointerEventData& d) override { Fire(Type::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Fire(Type::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Fire(Type::PointerClick, d); }
  void OnInitializePotentialDrag(PointerEventData& d) override { Fire(Type::InitializePotentialDrag, d); }
  void OnBeginDrag(PointerEventData& d) override { Fire(Type::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Fire(Type::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Fire(Type::EndDrag, d); }
  void OnDrop(PointerEventData& d) override { Fire(Type::Drop, d); }
  void OnSelect(BaseEventData& d) override { FireSelection(Type::Select, d); }
  void OnDeselect(BaseEventData& d) override { FireSelection(Type::Deselect, d); }
  void OnUpdateSelected(BaseEventData& d) override { FireSelection(Type::UpdateSelected, d); }

 private:
  void Fire(Type type, const PointerEventData& d);
  void FireSelection(Type type, BaseEventData& d);

  std::vector<std::pair<Type, Event>> triggers_;
};

}  // namespace engine
