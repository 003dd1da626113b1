/*
 * Files listeners by context, then event name, in lists kept in order of subscription, and calls
 * them with an event's data. Trigger walks a list at once; Dispatch queues the event, and Update
 * later sends it through the same walk in Deliver. Each subscription gets a rising serial, by
 * which a walk finds its place again after a listener has changed the table. No lock is held while
 * a listener runs, so it may call back into the hub.
 */
#include "host/script/EventManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "host/script/TickObjectKeeper.h"
#include "luabind/Stack.h"

namespace Core::Manager {

namespace {

std::mutex g_instanceMutex;
std::shared_ptr<EventManager> g_instance;

bool SameTag(const Tag& a, const Tag& b) {
    return a == b;
}

}  // namespace

EventManager::~EventManager() {
    // A hub listed by host code (not kept by the keeper) leaves the list with its life.
    if (!engine::Log::OnMainThread())
        return;
    if (Engine* host = Engine::instance()) {
        const auto& list = host->tickObjects();
        if (std::find(list.begin(), list.end(), this) != list.end())
            host->RemoveTickObject(this);
    }
}

std::shared_ptr<EventManager> EventManager::instance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_shared<EventManager>();
    return g_instance;
}

void EventManager::SetInstance(std::shared_ptr<EventManager> hub) {
    // Declared before the lock, so it is destroyed after the lock is released. The last reference
    // to the old hub may go here, and its destructor must not run with this non-recursive mutex
    // held.
    std::shared_ptr<EventManager> old;
    std::lock_guard lock(g_instanceMutex);
    old = std::move(g_instance);
    g_instance = std::move(hub);
}

void EventManager::Quit() {
    std::shared_ptr<EventManager> old;
    {
        std::lock_guard lock(g_instanceMutex);
        old = std::move(g_instance);
    }
    // Cleared outside the lock, so a call to instance() meanwhile does not block but makes a new
    // hub. Anyone still holding the old one is left with an empty hub.
    if (old)
        old->Clear();
}

bool EventManager::AddListener(const EventContext& context,
                               const std::optional<std::string>& eventName, const Tag& tag,
                               const luabind::Function& listener, bool isOnce) {
    return instance()->Add(context, eventName, tag, listener, isOnce);
}

bool EventManager::RemoveListener(const EventContext& context, const std::string& eventName,
                                  const Tag& tag) {
    return instance()->Remove(context, eventName, tag);
}

bool EventManager::HasListener(const EventContext& context, const std::string& eventName,
                               const Tag& tag) {
    return instance()->HasEventListener(context, eventName, tag);
}

bool EventManager::Trigger(const EventContext& context, const std::string& eventName,
                           const Data& data) {
    return instance()->Deliver(context, eventName, data);
}

bool EventManager::Dispatch(const EventContext& context, const std::string& eventName, Data data) {
    return instance()->Enqueue(context, eventName, std::move(data));
}

// Takes no lock itself: the caller is on the main thread, the table's one writer, or holds
// tableMutex_. The pointer is good only until the event's entry is erased, so it must not be kept
// across a listener call.
const EventManager::Listeners* EventManager::Find(const EventContext& context,
                                                  const std::string& eventName) const {
    auto c = _listenerTable.find(context);
    if (c == _listenerTable.end())
        return nullptr;
    auto e = c->second.find(eventName);
    return e == c->second.end() ? nullptr : &e->second;
}

bool EventManager::Add(const EventContext& context, const std::optional<std::string>& eventName,
                       const Tag& tag, const luabind::Function& listener, bool isOnce) {
    if (context.IsNone() || !listener.Alive() || !eventName || eventName->empty()) {
        engine::Log::Error(
            "Event Manager: AddListener failed due to no listener or event name specified.");
        return false;
    }
    std::unique_lock lock(tableMutex_);
    // The brackets create a missing context or event entry. Both ways out below leave at least one
    // listener in the list, so no empty entry stays to make Dispatch accept events for nobody.
    Listeners& list = _listenerTable[context][*eventName];
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const EventReference& r) { return SameTag(r.tag, tag); });
    if (same != list.end()) {
        if (same->listener.Alive()) {
            lock.unlock();
            engine::Log::Error("Event Manager: Listener: " + listener.TypeName() +
                               " is already in list for event: " + *eventName);
            return false;
        }
        // Left by a script state that is gone (a restart): the new scripts take the tag.
        list.erase(same);
    }
    // Appending with a rising serial keeps the list sorted, which the binary search in Deliver
    // relies on. A replaced listener moves to the end: with serials 1, 2, 3 and the second one
    // dead, taking over its tag gives 1, 3, 4.
    list.push_back(EventReference{listener, tag, isOnce, nextSerial_++});
    return true;
}

// The lookups are not checked, so the caller must have found the listener in this very list under
// the same lock. The list itself may be gone on return.
void EventManager::EraseLocked(const EventContext& context, const std::string& eventName,
                               Listeners::iterator it) {
    auto c = _listenerTable.find(context);
    auto e = c->second.find(eventName);
    e->second.erase(it);
    if (e->second.empty()) {
        c->second.erase(e);
        if (c->second.empty())
            _listenerTable.erase(c);
    }
}

bool EventManager::Remove(const EventContext& context, const std::string& eventName,
                          const Tag& tag) {
    std::unique_lock lock(tableMutex_);
    auto* list = const_cast<Listeners*>(Find(context, eventName));
    if (!list)
        return false;
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const EventReference& r) { return SameTag(r.tag, tag); });
    if (it == list->end())
        return false;
    EraseLocked(context, eventName, it);
    return true;
}

// Goes by serial because a one-shot listener may unsubscribe and subscribe again under the same
// tag during its call. The new subscription has another serial and stays; this then returns false.
bool EventManager::RemoveSerial(const EventContext& context, const std::string& eventName,
                                std::uint64_t serial) {
    std::unique_lock lock(tableMutex_);
    auto* list = const_cast<Listeners*>(Find(context, eventName));
    if (!list)
        return false;
    auto it = std::find_if(list->begin(), list->end(),
                           [&](const EventReference& r) { return r.serial == serial; });
    if (it == list->end())
        return false;
    EraseLocked(context, eventName, it);
    return true;
}

bool EventManager::HasEventListener(const EventContext& context, const std::string& eventName,
                                    const Tag& tag) const {
    const Listeners* list = Find(context, eventName);
    return list && std::any_of(list->begin(), list->end(),
                               [&](const EventReference& r) { return SameTag(r.tag, tag); });
}

bool EventManager::Deliver(const EventContext& context, const std::string& eventName,
                           const Data& data) {
    if (!Find(context, eventName))
        return false;
    // Listeners may add or remove listeners (or the whole context) while they run, so the
    // walk looks its list up again after each call and goes on with the first listener
    // subscribed after the current one: appended ones are reached, removed ones are not.
    std::uint64_t last = 0;
    // Serials start at 1, so a last of 0 selects the first entry. If listener 1 of 1, 2, 3 removes
    // 2, the next search for a serial above 1 lands on 3; if it removes the whole event, Find
    // returns null and the walk ends.
    while (const Listeners* list = Find(context, eventName)) {
        auto next = std::upper_bound(
            list->begin(), list->end(), last,
            [](std::uint64_t serial, const EventReference& r) { return serial < r.serial; });
        if (next == list->end())
            break;
        EventReference current = *next;  // the call may erase the entry
        last = current.serial;
        if (!current.listener.Alive())
            continue;  // left for the purge
        current.listener.Call(data);
        if (current.isOnce)
            RemoveSerial(context, eventName, current.serial);
    }
    return true;
}

bool EventManager::Enqueue(const EventContext& context, const std::string& eventName, Data data) {
    {
        // The two locks are taken one after the other, never nested. If the context loses its
        // listeners between the test and the push, the event is still queued, and Deliver later
        // finds no list and drops it.
        std::shared_lock lock(tableMutex_);
        if (!_listenerTable.contains(context))
            return false;
    }
    std::lock_guard lock(lockObject);
    _eventQueue.push_back(Event{context, eventName, std::move(data)});
    return true;
}

void EventManager::Update() {
    const float delta = engine::Time::deltaTime();
    float spent = 0.0f;
    while (true) {
        // Each event is charged a full frame delta, not its measured time. With a delta of 0.02
        // and a budget of 0.05, three events bring spent to 0.06 and the update stops. The test
        // comes before the first charge, so a budget of 0 still lets one event through.
        if (LimitQueueProcesing && spent > QueueProcessTime)
            return;  // out of budget: the rest, and the purge, wait for a later update
        std::optional<Event> event;
        {
            std::lock_guard lock(lockObject);
            if (_eventQueue.empty())
                break;
            event.emplace(std::move(_eventQueue.front()));
            _eventQueue.pop_front();
        }
        Deliver(event->context, event->name, event->data);
        if (LimitQueueProcesing)
            spent += delta;
    }
    _weakReferenceGCTime += delta;
    if (_weakReferenceGCTime > weakReferenceGCDelay) {
        _weakReferenceGCTime = 0.0f;
        Purge();
    }
}

// Emptied events and contexts go too, so a context whose listeners are all dead stops accepting
// Dispatch from here on.
void EventManager::Purge() {
    std::unique_lock lock(tableMutex_);
    for (auto c = _listenerTable.begin(); c != _listenerTable.end();) {
        for (auto e = c->second.begin(); e != c->second.end();) {
            std::erase_if(e->second, [](const EventReference& r) { return !r.listener.Alive(); });
            e = e->second.empty() ? c->second.erase(e) : std::next(e);
        }
        c = c->second.empty() ? _listenerTable.erase(c) : std::next(c);
    }
}

void EventManager::Init() {
    // Empty unless a shared_ptr owns this hub. Without one the list gets a bare pointer, which the
    // destructor takes out again.
    if (auto self = weak_from_this().lock()) {
        TickObjectKeeper::Add(self);
    } else if (Engine* host = Engine::instance()) {
        host->AddTickObject(this);  // owned by host code, which keeps it alive
    }
}

void EventManager::Clear() {
    std::deque<Event> queue;
    {
        std::lock_guard lock(lockObject);
        queue.swap(_eventQueue);
    }
    // Like the queue, the table is swapped into a local declared outside the lock's scope, so the
    // functions and data are released with no lock held and cannot stall a Dispatch on another
    // thread.
    std::unordered_map<EventContext, EventTable> table;
    {
        std::unique_lock lock(tableMutex_);
        table.swap(_listenerTable);
    }
}

std::size_t EventManager::QueuedCount() const {
    std::lock_guard lock(lockObject);
    return _eventQueue.size();
}

std::size_t EventManager::ContextCount() const {
    std::shared_lock lock(tableMutex_);
    return _listenerTable.size();
}

std::size_t EventManager::ListenerCount(const EventContext& context,
                                        const std::string& eventName) const {
    std::shared_lock lock(tableMutex_);
    const Listeners* list = Find(context, eventName);
    return list ? list->size() : 0;
}

}  // namespace Core::Manager
