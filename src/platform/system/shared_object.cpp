/*
 * Opens a library with dlopen and remembers whether any lookup failed, without ever closing the
 * handle.
 */
#include "platform/system/shared_object.h"

#include <dlfcn.h>

SharedObject::SharedObject(const char* file) : m_handle(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}

void* SharedObject::address_of(const char* name) {
    void* address = m_handle ? dlsym(m_handle, name) : nullptr;
    m_lacks_one = m_lacks_one || !address;
    return address;
}
