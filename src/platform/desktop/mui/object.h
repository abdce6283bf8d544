#pragma once

#include "base/verify.h"
#include "platform/desktop/mui/request.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mui {

/// A pointer to an object that turns null when the object is destroyed.
template <typename Class>
class Weak {
public:
    Weak() = default;
    Weak(Class* object) : m_object(object) {
        if (object)
            m_life = object->life();
    }

    Class* get() const { return m_life.expired() ? nullptr : m_object; }
    Class* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Class* m_object = nullptr;
    std::weak_ptr<const void> m_life;
};

/// Names an installed notification, for `off`.
enum class NotifyId : uint32_t { none };

/// The root class, Notify: typed attributes and methods, and notifications on attributes. GUI thread only.
///
/// Notifications run inside the set, in the order they were installed, for an equal value too, and whether or not the
/// class stores the attribute. One that is running is not started again, which ends cycles. A callback may remove
/// notifications or destroy the object.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    template <typename T>
    void set(Attribute<T> attribute, std::type_identity_t<T> value) {
        change(attribute, &value);
    }

    /// Stores all the values, in order, and only then notifies: `set(MUIA_Prop_Entries(90), MUIA_Prop_First(0))`.
    template <typename... T>
    void set(Tag<T>... tags) {
        const Weak<Object> self(this);
        ((self ? store(tags.attribute, &tags.value) : void()), ...);
        ((self ? notify(tags.attribute, &tags.value) : void()), ...);
    }

    /// A set with MUIA_NoNotify.
    template <typename T>
    void set_quietly(Attribute<T> attribute, std::type_identity_t<T> value) {
        Request request(Request::Verb::quiet_set, attribute, &value, nullptr);
        dispatch(request);
    }

    /// Only notifies: for a class that has stored the value itself.
    template <typename T>
    void announce(Attribute<T> attribute, std::type_identity_t<T> value) {
        notify(attribute, &value);
    }

    /// Nothing when the class does not know the attribute.
    template <typename T>
    std::optional<T> try_get(Attribute<T> attribute) const {
        std::optional<T> value;
        Request request(Request::Verb::get, attribute, nullptr, &value);
        const_cast<Object*>(this)->dispatch(request);
        return value;
    }

    /// Zero or empty when the class does not know the attribute.
    template <typename T>
    T get(Attribute<T> attribute) const {
        return try_get(attribute).value_or(T{});
    }

    /// The class must know the method.
    template <typename Result, typename... Arguments>
    Result call(Method<Result(Arguments...)> method, std::type_identity_t<Arguments>... arguments) {
        std::tuple<Arguments&&...> packed(std::forward<Arguments>(arguments)...);
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
        Request request(Request::Verb::call, method, &packed, &result);
        dispatch(request);
        VERIFY(request.m_answered, "The object's class does not know the method");
        if constexpr (!std::is_void_v<Result>)
            return std::move(*result);
    }

    /// Runs `callback(value)`, or `callback()`, at every set of the attribute.
    template <typename T, typename Callback>
    NotifyId on(Attribute<T> attribute, Callback callback) {
        return add_notification(attribute, [callback]([[maybe_unused]] const void* value) mutable {
            if constexpr (std::is_invocable_v<Callback&, const T&>)
                callback(*static_cast<const T*>(value));
            else
                callback();
        });
    }

    /// Runs `callback()` whenever the attribute is set to `trigger`.
    template <typename T, typename Callback>
    NotifyId on(Attribute<T> attribute, std::type_identity_t<T> trigger, Callback callback) {
        return on(attribute, [trigger, callback](const T& value) mutable {
            if (value == trigger)
                callback();
        });
    }

    /// Passes every value on to an attribute of `target`, for as long as that exists.
    template <typename T>
    NotifyId forward(Attribute<T> attribute, Object& target, Attribute<T> target_attribute) {
        return on(attribute, [receiver = Weak<Object>(&target), target_attribute](const T& value) {
            if (receiver)
                receiver->set(target_attribute, value);
        });
    }

    void off(NotifyId id);
    bool has_notification(KeyIdentity attribute) const;

    /// Pushes a method: `work` runs in the application's next input call, unless this object is gone by then.
    void push(std::function<void()> work);

    /// Where a class lists its attributes and methods; see `Request`. It ends by calling its superclass's.
    virtual void dispatch(Request& request);
    /// Called by `make` once the first attributes are set and the children added.
    virtual void created() {}

private:
    template <typename>
    friend class Weak;
    struct Notification;

    std::weak_ptr<const void> life() const;
    void change(KeyIdentity attribute, void* value);
    void store(KeyIdentity attribute, void* value);
    void notify(KeyIdentity attribute, const void* value);
    NotifyId add_notification(KeyIdentity attribute, std::function<void(const void*)> callback);

    std::vector<std::shared_ptr<Notification>> m_notifications;
    mutable std::shared_ptr<const void> m_life;
};

using Notify = Object;

/// An argument of `make` that stores the new object's address in `handle`.
template <typename Handle>
auto keep(Handle*& handle) {
    return [&handle](auto& object) { handle = &object; };
}

/// An argument of `make` that installs a notification; its own arguments are those of `Object::on`.
template <typename... Arguments>
auto when(Arguments... arguments) {
    return [=](Object& object) { object.on(arguments...); };
}

namespace detail {

template <typename Class, typename T>
void apply_argument(Class& object, Tag<T> tag) {
    object.set_quietly(tag.attribute, std::move(tag.value));
}

template <typename Class, typename Child>
void apply_argument(Class& object, std::unique_ptr<Child> child) {
    if (child)
        object.add(std::move(child));
}

template <typename Class, std::invocable<Class&> Function>
void apply_argument(Class& object, Function function) {
    function(object);
}

} // namespace detail

/// `make` for an object that needs constructor arguments.
template <typename Class, typename... Arguments>
std::unique_ptr<Class> with(std::unique_ptr<Class> object, Arguments&&... arguments) {
    (detail::apply_argument(*object, std::forward<Arguments>(arguments)), ...);
    static_cast<Object&>(*object).created();
    return object;
}

/// Makes an object. The arguments, taken in order, are attributes with their values, children (a null one is left
/// out), `keep`, `when`, or any function that takes the object. A parent owns its children.
///
///     auto row = mui::hgroup(MUIA_Group_Spacing(0),
///                            mui::make<TextEdit>(mui::keep(field), MUIA_CycleChain(true)),
///                            mui::make<GlyphButton>(MUIA_ShowMe(false), mui::when(MUIA_Pressed, false, send)));
template <typename Class, typename... Arguments>
std::unique_ptr<Class> make(Arguments&&... arguments) {
    return with(std::make_unique<Class>(), std::forward<Arguments>(arguments)...);
}

} // namespace mui
