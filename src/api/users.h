#pragma once

// Fetching single users.

#include "mtproto/result.h"
#include "tl/user.h"

struct MtpConnection;

/// Reads a known user again, into every record that the connection has of it, and tells whether the photo has
/// changed. `API_ERR_BAD_ARG` for one that is not known well enough to be asked for.
ApiValue<bool> api_users_get_users(MtpConnection& connection, uint64_t user_id);

/// Asks for a user by the id alone, and puts it into the user table.
ApiValue<TlUser> api_users_get_users_batch(MtpConnection& connection, uint64_t user_id);

/// The id of the account's own user; zero while no record of it is here.
uint64_t own_user_id(const MtpConnection& connection);
