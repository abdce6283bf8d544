#pragma once

// A sealed blob: "CVEC", the length, a check value, and the data encrypted under the master key.

#include "base/secret.h"

bool store_is_sealed(ByteView data);

/// Nothing while the master key is not loaded.
std::optional<Bytes> store_seal(ByteView data);

/// Nothing while the master key is not loaded, and for a blob that was changed or sealed with another key.
std::optional<SecretBytes> store_unseal(ByteView blob);

/// The same with a key of the caller's, for what must be read before the master key is loaded.
Bytes store_seal_with(const SecretArray<32>& key, ByteView data);
std::optional<SecretBytes> store_unseal_with(const SecretArray<32>& key, ByteView blob);
