/*
 * Writes the requests for pages of a chat's people as separated text, and parses the page ends and
 * member standings that come back. The asker's tag goes in the text for member lists but in `b`
 * for joiners, and a page end returns it in `b`.
 */
#include "worker/protocol/records/members.h"

#include "base/ascii.h"
#include "base/format.h"
#include "worker/protocol/message.h"

void MembersWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = to_underlying(list);
    // The worker reads "tag offset search".
    command.text.append(format_text("%lu %ld %s", tag, offset, search));
}

void JoinersWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = tag;
    // The worker reads "requests after-date after-user page-size<TAB>link<TAB>search".
    std::string text = format_text("%d %ld %s %ld\t%s", requests ? 1 : 0, after_date, after_user, page_size, link);
    // Without a search the text ends at the link, with no trailing tab.
    if (!search.empty())
        text += '\t' + search;
    command.set_long_text(text);
}

MembersPageEnd MembersPageEnd::read(WorkerMsg& event) {
    // "entries total"
    const auto [entries, total] = split_once(trim(event.text.view()), ' ');
    return {.chat = event.a,
            .tag = event.b,
            .rc = event.rc,
            .entries = leading_integer(entries),
            .total = leading_integer(trim(total))};
}

MemberStatus MemberStatus::read(WorkerMsg& event) {
    // "user kind rights until", or "user error" when it failed.
    const auto [user, rest] = split_once(event.text.view(), ' ');
    MemberStatus status{.chat = event.a, .use = MemberStatusUse{event.b}, .rc = event.rc, .user = std::string(user)};
    const std::vector<std::string_view> words = split(trim(rest), ' ');
    // A failed `rc`, or a first word that is no number, gives no kind; the whole rest then becomes
    // the error, so "42 SOME_ERROR" yields user "42" and error "SOME_ERROR".
    const std::optional<int32_t> kind =
        event.rc == 0 && !words.empty() ? parse_integer<int32_t>(words[0]) : std::nullopt;
    if (!kind || *kind < 0) {
        status.error = trim(rest);
        return status;
    }
    status.standing = MemberStanding{*kind};
    // "42 3 8 0" gives a restricted member with rights 8 and no end; a missing or unreadable word
    // counts as 0.
    if (words.size() > 1)
        status.rights = parse_integer<uint32_t>(words[1]).value_or(0);
    if (words.size() > 2)
        status.until = static_cast<UnixTime>(parse_integer<int64_t>(words[2]).value_or(0));
    return status;
}
