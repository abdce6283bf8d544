#pragma once

#include "localdc/methods/call.h"

namespace localdc {

/// Logs the call's key in and returns the `auth.authorization`.
Json authorize(Call& call, Id user);

/// Ends the logins for which the predicate holds.
void end_logins(World& world, const std::function<bool(uint64_t key_id, const Login&)>& ends);

/// Gives a user `cloud_password`. Its verifier, which is slow to work out, waits until somebody needs it.
void set_default_password(User& user);

} // namespace localdc
