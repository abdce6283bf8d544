#pragma once

#include <clocale>

/// One of the C library's locales, for this folder only. The process's own locale is never changed.
class HostLocale {
public:
    /// An empty `name` takes the user's. One that is not installed gives the plain "C" locale.
    HostLocale(int categories, const char* name) : m_handle(newlocale(categories, name, nullptr)) {
        if (!m_handle)
            m_handle = newlocale(LC_ALL_MASK, "C", nullptr);
    }

    HostLocale(const HostLocale&) = delete;
    HostLocale& operator=(const HostLocale&) = delete;
    ~HostLocale() { freelocale(m_handle); }

    locale_t handle() const { return m_handle; }

private:
    locale_t m_handle;
};
