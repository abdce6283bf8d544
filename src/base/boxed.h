#pragma once

#include "base/verify.h"

#include <memory>
#include <utility>

/// An optional part that few records have, kept on the heap, so that a long list of them holds a pointer for it in
/// place of its whole size. It reads as a `std::optional` does, and copies what it holds.
template <typename Part>
class Boxed {
public:
    Boxed() = default;
    Boxed(const Boxed& other) : m_part(other ? std::make_unique<Part>(*other) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other)
            m_part = other ? std::make_unique<Part>(*other) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(Part part) {
        m_part = std::make_unique<Part>(std::move(part));
        return *this;
    }
    ~Boxed() = default;

    template <typename... Arguments>
    Part& emplace(Arguments&&... arguments) {
        m_part = std::make_unique<Part>(std::forward<Arguments>(arguments)...);
        return *m_part;
    }
    void reset() { m_part.reset(); }

    bool has_value() const { return m_part != nullptr; }
    explicit operator bool() const { return has_value(); }
    Part& value() {
        VERIFY(m_part, "An empty part was read");
        return *m_part;
    }
    const Part& value() const {
        VERIFY(m_part, "An empty part was read");
        return *m_part;
    }
    Part& operator*() { return *m_part; }
    const Part& operator*() const { return *m_part; }
    Part* operator->() { return m_part.get(); }
    const Part* operator->() const { return m_part.get(); }

private:
    std::unique_ptr<Part> m_part;
};
