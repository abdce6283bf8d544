#include "api/contacts.h"

#include "api/call.h"
#include "crypto/library.h"

ApiValue<std::vector<uint64_t>> api_contacts_get_contacts(MtpConnection& connection, size_t capacity) {
    TlWriter request{tl_id::contacts_get_contacts};
    request.i64(no_hash);
    const Expected expected{.ctor = tl_id::contacts_contacts, .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        const auto decode_id = [](TlReader& reader) { return TlObject{reader, TlType::Contact}.u64(TlField::user_id); };
        std::vector<uint64_t> ids = answer.list(TlField::contacts, decode_id, capacity);
        store_users(connection, answer);
        return ids;
    });
}

ApiValue<uint64_t> api_contacts_import_contacts(MtpConnection& connection, const PhoneContact& contact) {
    const std::optional<uint64_t> client_id = cv_random_id();
    if (!client_id)
        return API_ERR_RANDOM;
    TlWriter request{tl_id::contacts_import_contacts};
    request.vector(1).u32(tl_id::input_phone_contact).u32(no_flags).u64(*client_id);
    request.string(contact.phone).string(contact.first_name).string(contact.last_name);

    return read_answer(rpc_invoke(connection, request), {tl_id::contacts_imported_contacts}, [&](TlObject& answer) {
        uint64_t imported_id = 0;
        answer.each(TlField::imported, [&](TlObject& row) {
            const uint64_t user_id = row.u64(TlField::user_id);
            if (row.u64(TlField::client_id) == *client_id && imported_id == 0)
                imported_id = user_id;
        });
        store_users(connection, answer);
        return imported_id;
    });
}

ApiStatus api_contacts_add_contact(MtpConnection& connection, const RawInputPeer& user, const PhoneContact& contact) {
    TlWriter request{tl_id::contacts_add_contact};
    request.u32(no_flags).append(input_user(user));
    request.string(contact.first_name).string(contact.last_name).string(contact.phone);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_contacts_delete_contact(MtpConnection& connection, const RawInputPeer& user) {
    return api_contacts_delete_contacts(connection, std::array{user});
}

ApiStatus api_contacts_delete_contacts(MtpConnection& connection, std::span<const RawInputPeer> users) {
    TlWriter request{tl_id::contacts_delete_contacts};
    request.vector(users.size());
    for (const RawInputPeer& user : users)
        request.append(input_user(user));
    return rpc_invoke_updates2(connection, request);
}

ApiValue<std::vector<ContactStatus>> api_contacts_get_statuses(MtpConnection& connection) {
    const TlWriter request{tl_id::contacts_get_statuses};
    const Expected expected{.ctor = tl_id::vector, .refused = API_ERR_UNEXPECTED};
    return read_vector_answer(rpc_invoke(connection, request), expected, [](TlReader& reader) {
        TlObject row{reader, TlType::ContactStatus};
        return ContactStatus{row.u64(TlField::user_id), row.read(TlField::status, tl_decode_user_status)};
    });
}

ApiStatus api_account_update_status(MtpConnection& connection, bool offline) {
    TlWriter request{tl_id::account_update_status};
    request.boolean(offline);
    const Expected expected{.ctor = tl_id::bool_true,
                            .or_ctor = tl_id::bool_false,
                            .otherwise = API_ERR_RPC,
                            .error_form = ErrorForm::none};
    return check_answer(rpc_invoke(connection, request), expected);
}
