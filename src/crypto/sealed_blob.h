#pragma once

// A sealed blob: "CVEC", the length, a check value, and the data encrypted under the master key.

#include "base/secret.h"

bool store_is_sealed(ByteView data);

/// Nothing while the master key is not loaded.
std::optional<Bytes> store_seal(ByteView data);

/// Nothing while the master key is not loaded, and for a blob that was changed or sealed with another key.
std::optional<SecretBytes> store_unseal(ByteView blob);
