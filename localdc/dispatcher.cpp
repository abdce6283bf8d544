#include "localdc/dispatcher.h"

#include "localdc/codec/codec.h"
#include "localdc/journal.h"

namespace localdc {
namespace {

constexpr Methods (*method_tables[])() = {
    account_methods, administration_methods, auth_methods,       chat_methods,    contact_methods,
    dialog_methods,  file_methods,           help_methods,       history_methods, invite_methods,
    message_methods, password_methods,       payment_methods,    privacy_methods, reaction_methods,
    sending_methods, sticker_methods,        thread_methods,     update_methods,  community_methods,
    welcome_methods, auto_delete_methods,    appearance_methods, boost_methods,   admin_log_methods,
};

std::string encode_error(const RpcError& error) {
    return Writer().value(make("rpc_error", {{"error_code", error.code}, {"error_message", error.message}})).bytes();
}

/// What makes a send the same as an earlier one; empty for other calls, and for a test's that has no random id.
std::string identity_of(const Json& body) {
    const Json& source = body.contains("multi_media") && !body["multi_media"].empty() ? body["multi_media"][0] : body;
    const Json random_id = source.value("random_id", Json(0));
    return random_id == 0 || random_id.empty() ? std::string() : random_id.dump();
}

/// Calls that only read need no replay after a restart.
bool changes_something(std::string_view method) {
    const size_t dot = method.find('.');
    return dot == std::string_view::npos || !method.substr(dot + 1).starts_with("get");
}

Json change_of(const Request& request) {
    return {{"body", request.body},     {"dc", request.dc},
            {"key_id", request.key_id}, {"session_id", request.session_id},
            {"layer", request.layer},   {"connection", request.connection}};
}

/// The short form of a new text message, if it has one.
Json short_form_of(const Json& update) {
    if (name_of(update) != "updateNewMessage" || name_of(update["message"]) != "message")
        return {};
    Json fields = update["message"];
    const Json peer = fields["peer_id"];
    if (name_of(peer) != "peerUser")
        return {};
    fields.erase("peer_id");
    fields.erase("from_id");
    const Combinator& short_message = *service_schema().find("updateShortMessage");
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        if (field.key() != "_" && !short_message.find_field(field.key()))
            return {};
    }
    fields.update({{"user_id", peer["user_id"]}, {"pts", update["pts"]}, {"pts_count", update["pts_count"]}});
    return make(short_message.name, std::move(fields));
}

} // namespace

Dispatcher::Dispatcher(World& world, Endpoint& endpoint, Journal& journal, const Ports& ports)
    : m_world(world), m_endpoint(endpoint), m_journal(journal), m_ports(ports) {
    for (const auto table : method_tables) {
        for (const Method& method : table()) {
            if (!service_schema().find(method.name) || !m_methods.emplace(method.name, method).second)
                throw std::logic_error("unknown or repeated method " + std::string(method.name));
        }
    }
}

Answer Dispatcher::answer(Request& request) {
    Login& login = m_world.logins[request.key_id];
    login.dc = request.dc;
    if (!request.connection.is_null())
        login.connection = request.connection;
    request.user = login.user;
    m_journal.note_request(request);

    const Accident accident = take_accident(request.method());
    if (accident.error)
        return {encode_error(*accident.error)};
    if (accident.mishap == Mishap::ignore || accident.mishap == Mishap::drop_before)
        return {.mishap = accident.mishap};
    Answer answer{perform(request), accident.mishap};
    if (changes_something(request.method()))
        m_journal.keep_change(change_of(request)); // before the answer leaves
    deliver({request.key_id, request.session_id});
    return answer;
}

Json Dispatcher::sent_answers() const {
    Json saved = Json::array();
    for (const auto& [identity, result] : m_sent)
        saved.push_back({identity.first, identity.second, result});
    return saved;
}

void Dispatcher::restore_sent_answers(const Json& saved) {
    for (const Json& entry : saved)
        m_sent[{entry.at(0).get<Id>(), entry.at(1).get<std::string>()}] = entry.at(2);
}

void Dispatcher::replay(const Json& change) {
    Request request{.body = change.at("body"),
                    .dc = change.at("dc").get<int>(),
                    .key_id = change.at("key_id").get<uint64_t>(),
                    .session_id = change.at("session_id").get<uint64_t>(),
                    .layer = change.at("layer").get<int>(),
                    .connection = change.at("connection")};
    Login& login = m_world.logins[request.key_id];
    login.dc = request.dc;
    if (!request.connection.is_null())
        login.connection = request.connection;
    request.user = login.user;
    perform(request);
    // The clients had their updates before the stop, under the numbers that these rounds took then.
    for (const Delivery& delivery : std::exchange(m_world.outbox, {})) {
        if (delivery.key_id == 0 && is_sequenced(delivery.event.update))
            m_world.seq_for(delivery.user);
    }
    m_world.end_round();
}

std::string Dispatcher::perform(const Request& request) {
    const std::string method(request.method());
    try {
        if (const auto supplied = m_supplied.find(method); supplied != m_supplied.end())
            return RawHandler(supplied->second)(request); // a copy, since a handler may replace itself
        return encode_result(request, built_in(request));
    } catch (const RpcError& error) {
        return encode_error(error);
    } catch (const Violation& violation) {
        m_journal.note_violation(method + ": " + violation.detail);
        return encode_error(violation.error);
    } catch (const std::exception& error) {
        m_journal.note_violation("the handler of " + method + " failed: " + error.what());
        return encode_error({500, "INTERNAL"});
    }
}

Json Dispatcher::built_in(const Request& request) {
    const auto method = m_methods.find(request.method());
    check_access(request, method == m_methods.end() ? Access::any_dc : method->second.access);
    if (method == m_methods.end())
        refuse("METHOD_NOT_IMPLEMENTED");

    const std::pair identity(request.user, identity_of(request.body));
    if (const auto earlier = m_sent.find(identity); earlier != m_sent.end())
        return earlier->second;
    Call call(m_world, request, m_ports);
    Json result = method->second.perform(call);
    if (!identity.second.empty())
        m_sent[identity] = result;
    return result;
}

void Dispatcher::check_access(const Request& request, Access access) const {
    if (request.key_id == 0)
        return; // a test acting as a user
    const Login& login = m_world.logins.at(request.key_id);
    if (login.connection.is_null())
        refuse("CONNECTION_NOT_INITED");
    if (access == Access::anyone)
        return;
    if (request.user == 0)
        refuse(login.awaiting_password != 0 ? "SESSION_PASSWORD_NEEDED" : "AUTH_KEY_UNREGISTERED", 401);
    const int home_dc = m_world.users.at(request.user).home_dc;
    if (access == Access::home_dc && request.dc != home_dc)
        refuse("USER_MIGRATE_" + std::to_string(home_dc), 303);
}

std::string Dispatcher::encode_result(const Request& request, const Json& result) {
    const bool is_error = name_of(result) == "rpc_error";
    return encode_for_layer(result, is_error ? "RpcError" : service_schema().find(request.method())->result,
                            request.key_id == 0 ? overrides_layer : request.layer);
}

void Dispatcher::deliver(const SessionId& caller) {
    std::map<Id, std::vector<Event>> events;
    for (Delivery& delivery : std::exchange(m_world.outbox, {})) {
        if (delivery.key_id == 0) {
            events[delivery.user].push_back(std::move(delivery.event));
            continue;
        }
        const Json container = make("updateShort", {{"update", delivery.event.update}, {"date", m_world.now()}});
        m_endpoint.push_objects([&](const SessionId& session) { return session.key_id == delivery.key_id; },
                                {container});
    }
    for (const auto& [user, told] : events) {
        if (any_sequenced(told))
            m_world.seq_for(user); // whether or not a session of the user is there to be told
    }
    for (const auto& [key_id, login] : m_world.logins) {
        const auto own = events.find(login.user);
        if (own == events.end() || login.dc != m_world.users.at(login.user).home_dc)
            continue;
        const Json container = container_for(login.user, own->second);
        const auto is_listener = [&, key = key_id](const SessionId& session) {
            return session.key_id == key && session != caller;
        };
        m_endpoint.push_objects(is_listener, {container});
        // The calling session is not told what it did itself; when its answer did not carry the round's number, an
        // empty container does, so that the next one is not taken for a gap. Only when the login is the caller's: the
        // number belongs to this login's user, and another user's session would take it for its own.
        const int32_t seq = container.value("seq", 0);
        if (seq != 0 && key_id == caller.key_id && !m_world.answered(login.user)) {
            m_endpoint.push_objects([&, key = key_id](const SessionId& session) { return session == caller; },
                                    {View(m_world, login.user).updates({}, seq)});
        }
    }
    m_world.end_round();
}

/// Like the real service, uses the short forms where the client can be expected to know the peers. These carry no
/// seq, so a round whose number the answer to the call has taken tells the user's other sessions in full.
Json Dispatcher::container_for(Id user, const std::vector<Event>& events) {
    const View view(m_world, user);
    if (events.size() == 1 && m_world.round_seq(user) == 0) {
        const Json update = view.update(events.front());
        if (name_of(update) == "updateUserStatus" || name_of(update) == "updateUserTyping")
            return make("updateShort", {{"update", update}, {"date", m_world.now()}});
        Json message = short_form_of(update);
        if (!message.is_null() && !has(message, "fwd_from") && view.bookmark(message["user_id"]).read_inbox != 0)
            return message;
    }
    // Once the answer has taken the round's number, the other sessions get it with whatever they are told.
    return view.updates(events, any_sequenced(events) ? m_world.seq_for(user) : m_world.round_seq(user));
}

void Dispatcher::supply(std::string_view method, RawHandler handler) {
    if (!service_schema().find(method))
        throw std::logic_error("the schema has no method " + std::string(method));
    if (handler)
        m_supplied[std::string(method)] = std::move(handler);
    else
        m_supplied.erase(std::string(method));
}

void Dispatcher::fail_next(std::string_view method, RpcError error) {
    m_accidents.push_back({.method = std::string(method), .error = std::move(error)});
}

void Dispatcher::mishandle_next(std::string_view method, Mishap mishap) {
    m_accidents.push_back({.method = std::string(method), .mishap = mishap});
}

Dispatcher::Accident Dispatcher::take_accident(std::string_view method) {
    const auto found = std::ranges::find_if(
        m_accidents, [&](const Accident& accident) { return accident.method.empty() || accident.method == method; });
    if (found == m_accidents.end())
        return {};
    Accident accident = std::move(*found);
    m_accidents.erase(found);
    return accident;
}

} // namespace localdc
