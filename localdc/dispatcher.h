#pragma once

#include "localdc/methods/call.h"
#include "localdc/mtproto/endpoint.h"

namespace localdc {

/// Finds the handler for each call, supplied or built in, and sends the updates that it causes.
class Dispatcher {
public:
    /// Returns the result's bytes.
    using RawHandler = std::function<std::string(const Request&)>;

    Dispatcher(World& world, Endpoint& endpoint, Journal& journal, const Ports& ports);

    Answer answer(Request& request);
    /// The answers to sends by their random ids, which a send that is repeated after a restart gets again.
    Json sent_answers() const;
    void restore_sent_answers(const Json& saved);
    /// Performs a call that the journal kept, as it was performed before the server last stopped. Nothing is sent.
    void replay(const Json& change);
    /// Performs a built-in method. Throws RpcError and Violation.
    Json built_in(const Request& request);
    /// Sends what waits in the world's outbox, except to the session that has it in its answer.
    void deliver(const SessionId& caller = {});

    /// An empty handler goes back to the built-in one.
    void supply(std::string_view method, RawHandler handler);
    void fail_next(std::string_view method, RpcError error);
    void mishandle_next(std::string_view method, Mishap mishap);

    /// The bytes of a result, which must be of the method's type or an `rpc_error`.
    static std::string encode_result(const Request& request, const Json& result);

private:
    /// What is to befall the next call of a method.
    struct Accident {
        std::string method;
        std::optional<RpcError> error = {};
        std::optional<Mishap> mishap = {};
    };

    Accident take_accident(std::string_view method);
    std::string perform(const Request& request);
    void check_access(const Request& request, Access access) const;
    Json container_for(Id user, const std::vector<Event>& events);

    World& m_world;
    Endpoint& m_endpoint;
    Journal& m_journal;
    const Ports& m_ports;
    std::map<std::string_view, Method> m_methods;
    std::map<std::string, RawHandler, std::less<>> m_supplied;
    std::vector<Accident> m_accidents;
    /// The results of sends by user and random id: a repeated send is answered again, not performed again.
    std::map<std::pair<Id, std::string>, Json> m_sent;
};

} // namespace localdc
