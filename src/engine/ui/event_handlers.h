/*
 * Declares one small interface per UI event, which a component inherits to receive that event.
 * ExecuteEvents finds the receivers with dynamic_cast, so inheriting the interface is all the
 * registration needed. Pointer and drag events carry PointerEventData, while the selection events
 * carry only BaseEventData.
 */
#pragma once
// The events a component takes by implementing the matching interface. The event system calls
// every enabled component of the receiving object that implements it.
#include "engine/ui/event_data.h"

namespace engine {

// The virtual destructor makes the type polymorphic. The interfaces below inherit it virtually, so
// a component that implements several of them still has a single base of this type.
struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Sent on the press itself, before any movement. A handler may clear useDragThreshold here to let
// the drag start without the minimum distance.
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Sent on release to the first object up from the one under the pointer that takes it, before the
// dragged object gets its end-drag.
struct IDropHandler : virtual IEventSystemHandler {
  virtual void OnDrop(PointerEventData& data) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
  virtual void OnSelect(BaseEventData& data) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
  virtual void OnDeselect(BaseEventData& data) = 0;
};
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
  virtual void OnUpdateSelected(BaseEventData& data) = 0;
};

}  // namespace engine
