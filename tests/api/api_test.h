#pragma once

#include "mtproto/result.h"
#include "mtproto/send_options.h"
#include "support/service/service_test.h"

#include <gmock/gmock.h>

#include <deque>
#include <mutex>

/// A TL value in short form: `peerUser{user_id: 7}`, `inputPeerSelf`, `[1, 2]`, `'text'`, `true`. The peers of
/// ApiTest are `$user`, `$group` and `$channel`, and as `InputUser` and `InputChannel` `$as_user` and `$as_channel`.
/// In an expected request `*` is any value, and `...` stands for further fields.
localdc::Json tl(std::string_view text);

/// The wire form of `text`, with the first object of this constructor made one of `unknown_ctor`.
Bytes with_unknown(uint32_t ctor, std::string_view text);
inline constexpr uint32_t unknown_ctor = 0xdeadbeef;

/// `item` once for each of `first` to `last`, which replaces its `#`, between commas.
std::string repeated(std::string_view item, int first, int last);

testing::AssertionResult succeeds(const ApiStatus& status);
/// With this code, and exactly this text.
testing::AssertionResult fails(const ApiStatus& status, int32_t rc, std::string_view text = {});

/// A call in a table of cases, to be made once the service expects it.
#define CALL(function, ...) [&]() -> ApiStatus { return function(connection __VA_OPT__(, ) __VA_ARGS__); }

/// Calls against a scripted service, which parses each request by the schema to its last byte.
class ApiTest : public ConnectedTest {
protected:
    ~ApiTest() override;

    /// The next request has to be this one, field for field, and gets this answer.
    void expect(std::string_view request, std::string_view answer);
    /// The next request is of this method, and gets an `rpc_error`.
    void refuse(std::string_view method, std::string_view error, int code = 400);

    /// Loads a first page of the chat list with these dialogs, and the chats and users of our three peers.
    void load_dialogs(std::string_view dialogs, std::string_view messages = {});

    const RawInputPeer user = RawInputPeer::user(7, 70);
    const RawInputPeer group = RawInputPeer::chat(8);
    const RawInputPeer channel = RawInputPeer::channel(9, 90);

private:
    struct Exchange {
        localdc::Json request;
        localdc::Json answer;
    };

    localdc::Json answer_next(const localdc::Json& request);

    std::mutex m_lock;
    std::deque<Exchange> m_script;
};
