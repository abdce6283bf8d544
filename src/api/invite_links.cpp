#include "api/invite_links.h"

#include "api/call.h"

namespace {

constexpr int32_t first_page_size = 10;
constexpr int32_t later_page_size = 50;
constexpr int most_page_requests = 40;

constexpr Expected listing(uint32_t ctor) {
    return {.ctor = ctor, .unreadable = API_ERR_UNEXPECTED};
}

TlWriter input_admin(const RawInputPeer& admin) {
    return admin.is_self() ? TlWriter{tl_id::input_user_self} : input_user(admin);
}

/// `after` is the last link of the page before, if there was one.
ApiValue<InviteLinkPage> get_links(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& admin,
                                   InviteState state, const InviteRecord* after) {
    namespace bit = tl_flag::messages_get_exported_chat_invites;
    TlWriter request{tl_id::messages_get_exported_chat_invites};
    request.u32(tl_bit_if(state == InviteState::revoked, bit::revoked) | tl_bit_if(after, bit::offset_date));
    request.append(input_peer(chat)).append(input_admin(admin));
    if (after)
        request.i32(after->date).string(after->link);
    request.i32(after ? later_page_size : first_page_size);
    const Expected expected = listing(tl_id::messages_exported_chat_invites);
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        InviteLinkPage page;
        page.total = answer.i32(TlField::count);
        page.links = answer.list(TlField::invites, tl_decode_chat_invite_exported);
        std::erase_if(page.links, [](const InviteRecord& invite) { return !invite.valid; });
        store_users(connection, answer);
        return page;
    });
}

ApiValue<InviteAnswer> invoke_invite(MtpConnection& connection, const TlWriter& request) {
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    return rpc_take_invite_answer(connection, answer);
}

InviteImporter decode_importer(TlReader& reader) {
    TlObject importer{reader, TlType::ChatInviteImporter};
    return {importer.u64(TlField::user_id), importer.i32(TlField::date), importer.has(TlField::via_chatlist)};
}

AdminWithInvites decode_admin(TlReader& reader) {
    TlObject admin{reader, TlType::ChatAdminWithInvites};
    return {admin.u64(TlField::admin_id), admin.i32(TlField::invites_count), admin.i32(TlField::revoked_invites_count)};
}

} // namespace

ApiValue<InviteLinkPage> api_messages_get_exported_chat_invites_page(MtpConnection& connection,
                                                                     const RawInputPeer& chat,
                                                                     const RawInputPeer& admin, InviteState state,
                                                                     size_t capacity) {
    InviteLinkPage all;
    for (int request = 0; request < most_page_requests && all.links.size() < capacity; ++request) {
        const auto page = get_links(connection, chat, admin, state, all.links.empty() ? nullptr : &all.links.back());
        if (!page.ok())
            return {page, std::move(all)};
        all.total = page.value.total;
        const auto taken = first_of<InviteRecord>(page.value.links, capacity - all.links.size());
        all.links.insert(all.links.end(), taken.begin(), taken.end());
        if (taken.empty() || std::ssize(all.links) >= all.total)
            break;
    }
    return all;
}

ApiValue<InviteAnswer> api_messages_export_chat_invite(MtpConnection& connection, const RawInputPeer& chat,
                                                       InviteExport kind, const InviteTerms& terms) {
    namespace bit = tl_flag::messages_export_chat_invite;
    const bool is_limited = terms.usage_limit != 0 && !terms.request_needed;
    TlWriter request{tl_id::messages_export_chat_invite};
    request.u32(tl_bit_if(terms.expire_date != 0, bit::expire_date) | tl_bit_if(is_limited, bit::usage_limit)
                | tl_bit_if(kind == InviteExport::replace_permanent, bit::legacy_revoke_permanent)
                | tl_bit_if(terms.request_needed, bit::request_needed) | tl_bit_if(!terms.title.empty(), bit::title));
    request.append(input_peer(chat));
    if (terms.expire_date != 0)
        request.i32(terms.expire_date);
    if (is_limited)
        request.i32(terms.usage_limit);
    if (!terms.title.empty())
        request.string(terms.title);
    return invoke_invite(connection, request);
}

ApiValue<InviteAnswer> api_messages_edit_exported_chat_invite(MtpConnection& connection, const RawInputPeer& chat,
                                                              std::string_view link, InviteEdit edit,
                                                              const InviteTerms& terms) {
    namespace bit = tl_flag::messages_edit_exported_chat_invite;
    const bool revokes = edit == InviteEdit::revoke;
    const bool sends_expiry = edit == InviteEdit::terms;
    const bool sends_limit = sends_expiry && !terms.request_needed;
    // A usage limit implies that no approval is needed.
    const bool sends_approval = sends_expiry && (terms.request_needed || terms.usage_limit == 0);

    TlWriter request{tl_id::messages_edit_exported_chat_invite};
    request.u32((revokes ? bit::revoked : bit::title) | tl_bit_if(sends_expiry, bit::expire_date)
                | tl_bit_if(sends_limit, bit::usage_limit) | tl_bit_if(sends_approval, bit::request_needed));
    request.append(input_peer(chat)).string(link);
    if (sends_expiry)
        request.i32(terms.expire_date);
    if (sends_limit)
        request.i32(terms.usage_limit);
    if (sends_approval)
        request.boolean(terms.request_needed);
    if (!revokes)
        request.string(terms.title);
    return invoke_invite(connection, request);
}

ApiStatus api_messages_delete_exported_chat_invite(MtpConnection& connection, const RawInputPeer& chat,
                                                   std::string_view link) {
    TlWriter request{tl_id::messages_delete_exported_chat_invite};
    return rpc_invoke_bool_bytes(connection, request.append(input_peer(chat)).string(link));
}

ApiStatus api_messages_delete_revoked_chat_invites(MtpConnection& connection, const RawInputPeer& chat,
                                                   const RawInputPeer& admin) {
    TlWriter request{tl_id::messages_delete_revoked_exported_chat_invites};
    return rpc_invoke_bool_bytes(connection, request.append(input_peer(chat)).append(input_admin(admin)));
}

ApiValue<ImporterPage> api_messages_get_chat_invite_importers(MtpConnection& connection, const RawInputPeer& chat,
                                                              const ImporterQuery& query) {
    namespace bit = tl_flag::messages_get_chat_invite_importers;
    TlWriter request{tl_id::messages_get_chat_invite_importers};
    request.u32(tl_bit_if(query.requested, bit::requested) | tl_bit_if(!query.link.empty(), bit::link)
                | tl_bit_if(!query.search.empty(), bit::q));
    request.append(input_peer(chat));
    if (!query.link.empty())
        request.string(query.link);
    if (!query.search.empty())
        request.string(query.search);
    request.i32(query.offset_date);
    request.append(query.offset_user.valid() ? input_user(query.offset_user) : TlWriter{tl_id::input_user_empty});
    request.i32(query.limit);
    const Expected expected = listing(tl_id::messages_chat_invite_importers);
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        ImporterPage page;
        page.total = answer.i32(TlField::count);
        page.importers = answer.list(TlField::importers, decode_importer, static_cast<size_t>(query.limit));
        store_users(connection, answer);
        return page;
    });
}

ApiValue<std::vector<AdminWithInvites>>
api_messages_get_admins_with_invites(MtpConnection& connection, const RawInputPeer& chat, size_t capacity) {
    TlWriter request{tl_id::messages_get_admins_with_invites};
    request.append(input_peer(chat));
    const Expected expected = listing(tl_id::messages_chat_admins_with_invites);
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        auto admins = answer.list(TlField::admins, decode_admin, capacity);
        store_users(connection, answer);
        return admins;
    });
}

ApiStatus api_messages_hide_chat_join_request(MtpConnection& connection, const RawInputPeer& chat,
                                              const RawInputPeer& user, bool approved) {
    TlWriter request{tl_id::messages_hide_chat_join_request};
    request.u32(tl_bit_if(approved, tl_flag::messages_hide_chat_join_request::approved));
    return rpc_invoke(connection, request.append(input_peer(chat)).append(input_user(user))).status();
}
