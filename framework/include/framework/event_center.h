#pragma once
#include <any>
#include <unordered_map>

#include "framework/action.h"
#include "framework/base_manager.h"
#include "framework/event_types.h"

// Publish-subscribe hub. Listeners with an argument and listeners without one live in separate
// tables and never hear each other's triggers.
class EventCenter : public BaseManager<EventCenter> {
 public:
  using Listener = Action<const std::any&>;
  using NoParaListener = Action<>;

  void AddEventListener(EventTypes eventType, Listener action);
  void AddEventListener(EventTypes eventType, NoParaListener action);
  // Takes away the last-added occurrence; the key stays even when its list is left empty.
  void RemoveEventListener(EventTypes eventType, const Listener& action);
  void RemoveEventListener(EventTypes eventType, const NoParaListener& action);
  // Calls the key's listeners in the order added. A listener that throws stops the rest, and the
  // error reaches the caller.
  void EventTrigger(EventTypes eventType, const std::any& info);
  void EventTrigger(EventTypes eventType);
  void Clear();

  std::unordered_map<EventTypes, ActionList<const std::any&>> eventDic;
  std::unordered_map<EventTypes, ActionList<>> eventDicNoPara;
};
