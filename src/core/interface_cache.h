#pragma once

// One interface per open library, shared by all threads.

#include "platform/system/library.h"

/// Null for a closed library or one that gives none. A hit takes no lock.
Interface* corv_iface(const LibraryBase& base);

/// Only when no other thread still uses the library.
void corv_iface_drop(const LibraryBase& base);
void corv_iface_close(LibraryBase& base);
