#pragma once

#include "localdc/rpc.h"
#include "localdc/world/view.h"

namespace localdc {

/// One call while a built-in method performs it. The look-ups throw what the service answers to a bad argument.
class Call {
public:
    Call(World& world, const Request& request, std::span<const uint16_t> ports)
        : world(world), request(request), user(request.user), ports(ports) {}

    World& world;
    const Request& request;
    const Id user; ///< 0 before login
    const std::span<const uint16_t> ports;

    /// An argument; null when it is optional and absent.
    const Json& operator[](std::string_view field) const;
    bool has(std::string_view field) const { return localdc::has(request.body, field); }
    int32_t number(std::string_view field) const;   ///< 0 when absent
    std::string text(std::string_view field) const; ///< empty when absent

    User& me() const { return world.users.at(user); }
    Login& login() const { return world.logins[request.key_id]; }
    View view() const { return {world, user}; }

    /// The peer that an InputPeer, InputUser, InputChannel or InputDialogPeer names. A wrong access hash is a
    /// violation.
    Id resolve(const Json& input) const;
    /// The peer in an argument, which the caller must be allowed to read.
    Id peer(std::string_view field = "peer") const;
    User& other_user(std::string_view field) const;
    /// The chat in the "channel", "chat_id" or "peer" argument.
    Chat& chat() const;
    /// The message with the id in `field`, in the chat of the "peer" argument.
    Message& message(std::string_view field) const;
    /// The photo or document that an InputPhoto, InputDocument or file location names.
    File& file(const Json& input) const;

    /// Refuses unless the caller may do what the administrator's `right` is about: by having it, or because it is
    /// one that members have until it is banned.
    void require_right(const Chat& chat, std::string_view right) const;
    bool has_admin_right(const Chat& chat, std::string_view right) const;

    bool has_disabled_translations(Id peer) const;

    /// Whether `owner` could take the "username" argument. Refuses one that is malformed.
    bool is_username_free(Id owner) const;
    /// Sets or, for an empty one, removes it.
    void take_username(Id owner, Json& profile) const;

    /// What the call has caused for the caller, after `first`, as the `Updates` to answer with. It is numbered when
    /// what the call caused is.
    Json updates(std::vector<Event> first = {}) const;
    /// `messages.affectedMessages` or the like, for what the call did to the box that holds that chat.
    Json affected(Id peer, std::string_view constructor = "messages.affectedMessages") const;
};

[[noreturn]] void refuse(std::string_view message, int code = 400);

enum class Access {
    anyone,  ///< before login too
    any_dc,  ///< logged in, on any data centre
    home_dc, ///< logged in, on the account's own data centre
};

struct Method {
    std::string_view name;
    Json (*perform)(Call&);
    Access access = Access::home_dc;
};

using Methods = std::span<const Method>;

// One table for each file of this folder; dispatcher.cpp lists them.
Methods account_methods();
Methods appearance_methods();
Methods administration_methods();
Methods auth_methods();
Methods chat_methods();
Methods community_methods();
Methods contact_methods();
Methods dialog_methods();
Methods file_methods();
Methods help_methods();
Methods history_methods();
Methods invite_methods();
Methods message_methods();
Methods password_methods();
Methods payment_methods();
Methods privacy_methods();
Methods reaction_methods();
Methods sending_methods();
Methods sticker_methods();
Methods thread_methods();
Methods update_methods();
Methods welcome_methods();
Methods auto_delete_methods();
Methods boost_methods();
Methods admin_log_methods();

} // namespace localdc
