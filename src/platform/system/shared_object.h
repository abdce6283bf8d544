#pragma once

// Libraries of the system that only some uses of the program need, opened at the first such use: the start neither
// loads nor links them.

/// A shared object opened by its file name, such as "libasound.so.2". It stays loaded until the program ends, so that
/// what was found in it may be called from any thread until then.
class SharedObject {
public:
    explicit SharedObject(const char* file);
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    /// Null when the object did not open or lacks it; `complete` is false from then on.
    template <typename Function>
    Function* find(const char* name) {
        return reinterpret_cast<Function*>(address_of(name));
    }

    /// It opened, and had every function looked for.
    bool complete() const { return m_handle && !m_lacks_one; }

private:
    void* address_of(const char* name);

    void* m_handle;
    bool m_lacks_one = false;
};
