/*
 * Dispatches events by type through two separate tables, one for listeners that take a payload and
 * one for those that take none. A trigger reaches only the table of its own overload.
 */
#include "framework/event_center.h"

#include <utility>

void EventCenter::AddEventListener(EventTypes eventType, Listener action) {
  eventDic[eventType].Add(std::move(action));
}

void EventCenter::AddEventListener(EventTypes eventType, NoParaListener action) {
  eventDicNoPara[eventType].Add(std::move(action));
}

void EventCenter::RemoveEventListener(EventTypes eventType, const Listener& action) {
  // Uses find rather than operator[], so removing from an unknown type does nothing and leaves no
  // empty entry behind.
  if (auto it = eventDic.find(eventType); it != eventDic.end()) it->second.Remove(action);
}

void EventCenter::RemoveEventListener(EventTypes eventType, const NoParaListener& action) {
  if (auto it = eventDicNoPara.find(eventType); it != eventDicNoPara.end()) it->second.Remove(action);
}

// The listeners are copied out before the calls, so a listener may add, remove or Clear() without
// pulling the list from under the dispatch.
void EventCenter::EventTrigger(EventTypes eventType, const std::any& info) {
  auto it = eventDic.find(eventType);
  if (it == eventDic.end() || it->second.empty()) return;
  ActionList<const std::any&> listeners = it->second;
  listeners.Invoke(info);
}

// As in the payload form, a listener removed during the dispatch is still called in this round,
// and one added waits for the next trigger.
void EventCenter::EventTrigger(EventTypes eventType) {
  auto it = eventDicNoPara.find(eventType);
  if (it == eventDicNoPara.end() || it->second.empty()) return;
  ActionList<> listeners = it->second;
  listeners.Invoke();
}

void EventCenter::Clear() {
  eventDic.clear();
  eventDicNoPara.clear();
}
