/*
 * Builds the JSON of small Telegram objects, which tests pass to encode() or compare with what
 * localdc::decode() returns. The helpers nest: updates() takes what update_user() and user() give
 * and wraps both of its vectors with list().
 */
#pragma once

// Shorthands for the objects that these tests have the local service's codec write.

#include "localdc/codec/codec.h"

using localdc::encode;
using localdc::Json;
using localdc::make;

inline Json list(std::vector<Json> elements) {
    return elements;
}

inline Json user_peer(int64_t id) {
    return make("peerUser", {{"user_id", id}});
}

inline Json channel_peer(int64_t id) {
    return make("peerChannel", {{"channel_id", id}});
}

inline Json message(int32_t id, const Json& peer, const std::string& text = "hello") {
    return make("message", {{"id", id}, {"peer_id", peer}, {"message", text}});
}

// The access_hash is ten times the id, so a test that puts in user(7, "Ada") can expect 70 to come
// back out.
inline Json user(int64_t id, const std::string& first_name) {
    return make("user", {{"id", id}, {"access_hash", 10 * id}, {"first_name", first_name}});
}

inline Json channel(int64_t id, const std::string& title) {
    return make("channel", {{"id", id}, {"access_hash", 10 * id}, {"title", title}});
}

inline Json updates(std::vector<Json> elements, std::vector<Json> users = {}) {
    return make("updates", {{"updates", list(std::move(elements))}, {"users", list(std::move(users))}});
}

inline Json update_user(int64_t id) {
    return make("updateUser", {{"user_id", id}});
}
