/*
 * Turns the short TL notation of the tests into JSON and plays a scripted service with it.
 * `as_json` walks the text and hands words to `take_word`, which calls back into it for the peer
 * shorthands; `tl` parses the result. `expect` queues a request with its answer, `answer_next`
 * takes them from the front as requests come in and compares them through `matches`, and the
 * destructor reports what is left. A lock guards the queue, which the service's handlers use as
 * well as the test.
 */
#include "api/api_test.h"

#include "api/dialogs.h"
#include "base/ascii.h"
#include "base/format.h"
#include "localdc/codec/codec.h"

#include <algorithm>

using localdc::Json;

namespace {

const std::map<std::string_view, std::string_view> shorthands{
    {"$user", "inputPeerUser{user_id: 7, access_hash: 70}"},
    {"$group", "inputPeerChat{chat_id: 8}"},
    {"$channel", "inputPeerChannel{channel_id: 9, access_hash: 90}"},
    {"$as_user", "inputUser{user_id: 7, access_hash: 70}"},
    {"$as_channel", "inputChannel{channel_id: 9, access_hash: 90}"},
};

bool is_word_character(char c) {
    return is_alnum(c) || contains("_.$-", {&c, 1});
}

std::string as_json(std::string_view text);

/// Takes the word, and the brace of a constructor with fields, from the front of `text`.
std::string take_word(std::string_view& text) {
    // Not empty, as `as_json` calls this only in front of a word character, so `front` below is
    // valid.
    const std::string_view word(text.begin(), std::ranges::find_if_not(text, is_word_character));
    text.remove_prefix(word.size());
    if (word == "...")
        return R"("...": true)";
    if (word.starts_with('$'))
        return as_json(shorthands.at(word));
    // Numbers, also negative ones, and booleans are JSON already.
    if (!is_alpha(word.front()) || word == "true" || word == "false")
        return std::string(word);
    if (text.starts_with(':'))
        return format_text(R"("%s")", word);
    if (!text.starts_with('{'))
        return format_text(R"({"_": "%s"})", word);
    // The brace is taken here because the constructor's name becomes the first field: `user{id:
    // 7}` turns into `{"_": "user","id": 7}`. The comma is written at once, so a constructor
    // without fields has to be written without braces.
    text.remove_prefix(1);
    return format_text(R"({"_": "%s",)", word);
}

std::string as_json(std::string_view text) {
    std::string json;
    while (!text.empty()) {
        if (is_word_character(text.front())) {
            json += take_word(text);
        } else if (text.front() == '\'') {
            const size_t end = text.find('\'', 1);
            // Copied without escaping, so the text can hold no apostrophe, and a double quote or
            // backslash in it would be read as JSON.
            json += format_text(R"("%s")", text.substr(1, end - 1));
            text.remove_prefix(end + 1);
        } else {
            json += text.front() == '*' ? R"("*")" : text.substr(0, 1);
            text.remove_prefix(1);
        }
    }
    return json;
}

bool matches(const Json& pattern, const Json& value) {
    if (pattern == "*")
        return true;
    // Both ends are given to `std::equal`, so lists of different length do not match.
    if (pattern.is_array())
        return value.is_array() && std::equal(pattern.begin(), pattern.end(), value.begin(), value.end(), matches);
    if (!pattern.is_object() || !value.is_object())
        return pattern == value;
    for (const auto& [name, field] : pattern.items()) {
        if (name != "..." && !(value.contains(name) && matches(field, value[name])))
            return false;
    }
    // Without `...` an extra field in the request fails: a pattern of `_` and one field has size
    // 2, a request with one field more has 3.
    return pattern.contains("...") || pattern.size() == value.size();
}

} // namespace

Json tl(std::string_view text) {
    return Json::parse(as_json(text));
}

Bytes with_unknown(uint32_t ctor, std::string_view text) {
    Bytes wire = localdc::encode(tl(text));
    size_t offset = 0;
    // Values on the wire are multiples of four bytes, so the search goes word by word. The
    // constructor has to occur in `text`, as nothing else ends the loop.
    while (load_le<uint32_t>(wire, offset) != ctor)
        offset += sizeof ctor;
    store_le(wire, offset, unknown_ctor);
    return wire;
}

std::string repeated(std::string_view item, int first, int last) {
    std::string list;
    for (int number = first; number <= last; ++number) {
        list += number == first ? "" : ", ";
        for (const char c : item)
            list += c == '#' ? std::to_string(number) : std::string(1, c);
    }
    return list;
}

testing::AssertionResult succeeds(const ApiStatus& status) {
    // An error text beside `API_OK` fails too, since `fails` compares it with its empty default.
    return fails(status, API_OK);
}

testing::AssertionResult fails(const ApiStatus& status, int32_t rc, std::string_view text) {
    return testing::AssertionResult(status.rc == rc && status.error == text)
           << "ended with " << status.rc << " \"" << status.error << '"';
}

ApiTest::~ApiTest() {
    const std::lock_guard guard(m_lock);
    for (const Exchange& exchange : m_script)
        ADD_FAILURE() << "never sent: " << localdc::describe(exchange.request);
}

void ApiTest::expect(std::string_view request, std::string_view answer) {
    const Exchange exchange{tl(request), tl(answer)};
    // Whatever the method, its handler takes the front of the one script, so the order is checked
    // across methods too.
    server.on(localdc::name_of(exchange.request),
              [this](const localdc::Request& call) { return answer_next(call.body); });
    const std::lock_guard guard(m_lock);
    m_script.push_back(exchange);
}

void ApiTest::refuse(std::string_view method, std::string_view error, int code) {
    expect(format_text("%s{...}", method), format_text("rpc_error{error_code: %d, error_message: '%s'}", code, error));
}

void ApiTest::load_dialogs(std::string_view dialogs, std::string_view messages) {
    // The count of 99 leaves the list unfinished, so a test can ask for a further page.
    expect("messages.getDialogs{offset_date: 0, offset_id: 0, offset_peer: inputPeerEmpty, limit: 20, hash: 0}",
           format_text("messages.dialogsSlice{count: 99, dialogs: [%s], messages: [%s],"
                       "chats: [chat{id: 8, title: 'Group'}, channel{id: 9, access_hash: 90, title: 'Channel'}],"
                       "users: [user{id: 7, access_hash: 70, first_name: 'Ada'}, user{id: 1, self: true}]}",
                       dialogs, messages));
    ASSERT_EQ(stage_get_dialogs(connection), DialogsResult::ok);
}

Json ApiTest::answer_next(const Json& request) {
    const std::lock_guard guard(m_lock);
    if (m_script.empty())
        throw localdc::Violation{{400, "UNEXPECTED_REQUEST"}, localdc::describe(request)};
    // Copied, because `pop_front` destroys the original. It is taken off even if the request turns
    // out not to match, so one difference does not shift the answers that follow.
    const Exchange exchange = m_script.front();
    m_script.pop_front();
    EXPECT_TRUE(matches(exchange.request, request))
        << "expected " << localdc::describe(exchange.request) << "\n     got " << localdc::describe(request);
    return exchange.answer;
}
