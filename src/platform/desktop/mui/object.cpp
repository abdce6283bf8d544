/*
 * Carries out attribute sets and runs the notifications installed on an object. A set goes through
 * the virtual dispatch and then to the matching notifications; pushed work goes to a shared queue
 * instead. Since either step of a set may run code that destroys the object, its life is tracked
 * by a token and by flags on shared notifications.
 */
#include "platform/desktop/mui/object.h"

#include "platform/desktop/mui/pushed_methods.h"

#include <algorithm>

namespace mui {

struct Object::Notification {
    NotifyId id;
    KeyIdentity attribute;
    std::function<void(const void*)> callback;
    bool running = false;
    bool removed = false;
};

Object::Object() = default;

// A notify loop still running on this object holds its own shares; the flag makes it skip the
// rest.
Object::~Object() {
    for (const auto& notification : m_notifications)
        notification->removed = true;
}

void Object::dispatch(Request&) {}

std::weak_ptr<const void> Object::life() const {
    // Made when the first Weak asks for it; the value is never read, only whether it still exists.
    if (!m_life)
        m_life = std::make_shared<bool>();
    return m_life;
}

void Object::change(KeyIdentity attribute, void* value) {
    // The class's dispatch may destroy this object, and notify would then read a dead list.
    const Weak<Object> self(this);
    store(attribute, value);
    if (self)
        notify(attribute, value);
}

void Object::store(KeyIdentity attribute, void* value) {
    Request request(Request::Verb::set, attribute, value, nullptr);
    dispatch(request);
}

void Object::notify(KeyIdentity attribute, const void* value) {
    // The loop works on shares of its own, because a callback may change the list or destroy this object.
    std::vector<std::shared_ptr<Notification>> due;
    std::copy_if(m_notifications.begin(), m_notifications.end(), std::back_inserter(due),
                 [attribute](const auto& notification) { return notification->attribute == attribute; });
    for (const auto& notification : due) {
        if (notification->removed || notification->running)
            continue;
        // If A forwards to B and B to A, setting A sets B, which sets A again; there this flag
        // ends the round.
        notification->running = true;
        notification->callback(value);
        notification->running = false;
    }
}

NotifyId Object::add_notification(KeyIdentity attribute, std::function<void(const void*)> callback) {
    static uint32_t last_id = 0;
    const NotifyId id{++last_id};
    m_notifications.push_back(std::make_shared<Notification>(Notification{id, attribute, std::move(callback)}));
    return id;
}

void Object::off(NotifyId id) {
    const auto found = std::find_if(m_notifications.begin(), m_notifications.end(),
                                    [id](const auto& notification) { return notification->id == id; });
    if (found == m_notifications.end())
        return;
    (*found)->removed = true;
    m_notifications.erase(found);
}

bool Object::has_notification(KeyIdentity attribute) const {
    return std::any_of(m_notifications.begin(), m_notifications.end(),
                       [attribute](const auto& notification) { return notification->attribute == attribute; });
}

void Object::push(std::function<void()> work) {
    pushed_methods().push(*this, std::move(work));
}

} // namespace mui
