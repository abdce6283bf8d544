#include "mtproto/privacy_rules.h"

#include "mtproto/answer_readers.h"
#include "tl/chat.h"
#include "tl/user.h"

#include <utility>

namespace {

constexpr std::pair<uint32_t, PrivacyBaseRule> base_rules[] = {
    {tl_id::privacy_value_allow_all, PrivacyBaseRule::everybody},
    {tl_id::privacy_value_allow_contacts, PrivacyBaseRule::contacts},
    {tl_id::privacy_value_allow_close_friends, PrivacyBaseRule::close_friends},
    {tl_id::privacy_value_disallow_all, PrivacyBaseRule::nobody},
};

constexpr std::pair<uint32_t, PrivacyExtraRule> extra_rules[] = {
    {tl_id::privacy_value_allow_premium, PrivacyExtraRule::allow_premium},
    {tl_id::privacy_value_allow_bots, PrivacyExtraRule::allow_bots},
    {tl_id::privacy_value_disallow_bots, PrivacyExtraRule::disallow_bots},
};

struct ExceptionList {
    PeerKind kind;
    PrivacyVerdict verdict;
};

constexpr std::pair<uint32_t, ExceptionList> exception_lists[] = {
    {tl_id::privacy_value_allow_users, {PeerKind::user, PrivacyVerdict::allowed}},
    {tl_id::privacy_value_disallow_users, {PeerKind::user, PrivacyVerdict::disallowed}},
    {tl_id::privacy_value_allow_chat_participants, {PeerKind::chat, PrivacyVerdict::allowed}},
    {tl_id::privacy_value_disallow_chat_participants, {PeerKind::chat, PrivacyVerdict::disallowed}},
};

template <typename Meaning, size_t Count>
std::optional<Meaning> meaning_of(uint32_t ctor, const std::pair<uint32_t, Meaning> (&table)[Count]) {
    for (const auto& [known_ctor, meaning] : table) {
        if (known_ctor == ctor)
            return meaning;
    }
    return std::nullopt;
}

bool is_user(PeerKind kind) {
    return kind == PeerKind::user;
}

/// Basic groups and channels count as one kind.
PrivacyRuleException* find_exception(PrivacyRuleSet& rules, PeerKind kind, uint64_t id) {
    for (PrivacyRuleException& exception : rules.exceptions) {
        if (exception.id == id && is_user(exception.kind) == is_user(kind))
            return &exception;
    }
    return nullptr;
}

void tl_read_privacy_ids(TlReader& reader, PrivacyRuleSet& rules, ExceptionList list) {
    for (const uint64_t id : reader.u64_vector()) {
        if (find_exception(rules, list.kind, id))
            continue;
        if (rules.exceptions.size() == PrivacyRuleSet::exceptions_max)
            rules.overflow = true;
        else
            rules.exceptions.push_back(
                {.kind = list.kind, .id = id, .people = is_user(list.kind) ? 1 : -1, .verdict = list.verdict});
    }
}

void describe(PrivacyRuleSet& rules, PrivacyRuleException& exception, const auto& record, std::string_view name) {
    exception.access_hash = record.has_access_hash ? record.access_hash : 0;
    if (static_cast<size_t>(&exception - rules.exceptions.data()) < PrivacyRuleSet::named_max)
        exception.name = name;
}

void describe_exceptions(TlReader& reader, PrivacyRuleSet& rules) {
    for (const TlChat& chat : tl_decode_vector(reader, tl_decode_chat)) {
        if (PrivacyRuleException* exception = find_exception(rules, PeerKind::chat, chat.id)) {
            exception->kind = chat.kind;
            exception->people = chat.participants_count;
            describe(rules, *exception, chat, chat.title);
        }
    }
    for (const TlUser& user : tl_decode_vector(reader, tl_decode_user)) {
        if (PrivacyRuleException* exception = find_exception(rules, PeerKind::user, user.id))
            describe(rules, *exception, user, rpc_payment_name_text(user));
    }
}

/// Writes the rule's constructor and vector head, and gives the exceptions that are to follow.
std::vector<PrivacyRuleException> begin_rule(TlWriter& writer, uint32_t ctor, const PrivacyRuleSet& rules,
                                             ExceptionList list) {
    std::vector<PrivacyRuleException> listed = rules.exceptions;
    std::erase_if(listed, [&](const PrivacyRuleException& exception) {
        return exception.verdict != list.verdict || is_user(exception.kind) != is_user(list.kind);
    });
    if (!listed.empty())
        writer.u32(ctor).vector(listed.size());
    return listed;
}

} // namespace

ApiResult tl_read_privacy_rules(ByteView answer, PrivacyRuleSet& rules) {
    rules = {};
    TlReader reader(answer);
    reader.u32();
    bool has_base_rule = false;
    for (uint32_t left = reader.vector(); left > 0 && reader.ok(); --left) {
        const uint32_t ctor = reader.u32();
        if (const auto base_rule = meaning_of(ctor, base_rules)) {
            if (!std::exchange(has_base_rule, true))
                rules.base_rule = *base_rule;
        } else if (const auto extra_rule = meaning_of(ctor, extra_rules)) {
            rules.extra_rules.set(*extra_rule);
        } else if (const auto list = meaning_of(ctor, exception_lists)) {
            tl_read_privacy_ids(reader, rules, *list);
        } else if (reader.ok() && ctor != tl_id::privacy_value_disallow_contacts) {
            return API_ERR_PARSE;
        }
    }
    if (!reader.ok())
        return API_ERR_UNEXPECTED;
    describe_exceptions(reader, rules);
    return API_OK;
}

bool tl_write_privacy_users(TlWriter& writer, const PrivacyRuleSet& rules, PrivacyVerdict verdict) {
    const uint32_t ctor = verdict == PrivacyVerdict::allowed ? tl_id::input_privacy_value_allow_users
                                                             : tl_id::input_privacy_value_disallow_users;
    const auto users = begin_rule(writer, ctor, rules, {PeerKind::user, verdict});
    for (const PrivacyRuleException& user : users)
        writer.u32(tl_id::input_user).u64(user.id).u64(user.access_hash);
    return !users.empty();
}

bool tl_write_privacy_chats(TlWriter& writer, const PrivacyRuleSet& rules, PrivacyVerdict verdict) {
    const uint32_t ctor = verdict == PrivacyVerdict::allowed ? tl_id::input_privacy_value_allow_chat_participants
                                                             : tl_id::input_privacy_value_disallow_chat_participants;
    const auto chats = begin_rule(writer, ctor, rules, {PeerKind::chat, verdict});
    for (const PrivacyRuleException& chat : chats)
        writer.u64(chat.id);
    return !chats.empty();
}
