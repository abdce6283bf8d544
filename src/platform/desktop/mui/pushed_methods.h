#pragma once

#include "platform/desktop/mui/object.h"

#include <deque>

namespace mui {

/// The queue behind `Object::push`. It is not the application's own, because objects are built before that is.
class PushedMethods {
public:
    void push(Object& object, std::function<void()> work);
    /// Runs the oldest; false when there is none.
    bool run_one();
    size_t size() const { return m_queue.size(); }

private:
    struct Entry {
        Weak<Object> object;
        std::function<void()> work;
    };

    std::deque<Entry> m_queue;
};

PushedMethods& pushed_methods();

} // namespace mui
