// How one invite link reads in a list: its name, a line on who joined and how long it holds, and a ring for how
// much of its time or its uses is gone.

#include "base/format.h"
#include "core/service_settings.h"
#include "gui/features/invite_links/parts.h"
#include "gui/kit/formats.h"
#include "gui/widgets/list_panel/entry.h"
#include "texts/invite_links.h"

#include <algorithm>

namespace {

constexpr int64_t permille = 1000;
// Keeps the product in share_of() within 32 signed bits: 2,000,000 times 1,000 is 2,000,000,000.
constexpr int64_t widest_span = 2'000'000;
// From three quarters gone, a link counts as expiring soon.
constexpr int64_t soon_share = 750;
constexpr unsigned all_gone = 255;

/// Without "https://" and the service's invite prefix.
std::string short_link(std::string_view link) {
    if (link.starts_with("https://"))
        link.remove_prefix(8);
    const std::string& host = service_settings().link_host();
    // Both forms of invite link are cut down to what follows the prefix. A link that matches
    // neither keeps its host and path and loses the scheme alone.
    for (const std::string_view prefix : {std::string_view("/+"), std::string_view("/joinchat/")}) {
        const std::string whole = host + std::string(prefix);
        if (link.starts_with(whole))
            return std::string(link.substr(whole.size()));
    }
    return std::string(link);
}

/// a * 1000 / b, halving both until b is small enough not to overflow the product.
int64_t share_of(int64_t part, int64_t whole) {
    // Thirty days are 2,592,000 seconds, over the bound, so both values are halved once: for
    // 604,800 seconds gone that is 302,400 * 1000 / 1,296,000 = 233. A whole of zero or less
    // counts as fully gone.
    while (whole > widest_span) {
        part /= 2;
        whole /= 2;
    }
    return whole > 0 ? part * permille / whole : permille;
}

std::string joined_text(int32_t usage) {
    return usage > 0 ? format_count_text(usage, Text::n_joined_one, Text::n_joined)
                     : std::string(cat_text(Text::no_one_joined));
}

// The cases are tested in order, and the first that fits ends the line: expired, used up, revoked,
// and then a link that still works, which gets the details on requests, places and time.
std::string status_of(const InviteLinkRow& link, UnixTime now) {
    using Flag = InviteLinkRow::Flag;
    const bool revoked = link.flags.has(Flag::revoked);
    const bool expired = link.expiry_date != 0 && now >= link.expiry_date;
    const bool used_up = link.usage_limit > 0 && link.usage >= link.usage_limit;
    // A revoked link gets no "expired" mark, even when its time or its uses have run out.
    const std::string expired_mark = revoked ? "" : format_text(" \xB7 %s", cat_text(Text::link_expired));
    if (expired)
        return joined_text(link.usage) + expired_mark;
    // The limit is above zero and has been reached, so at least one person has joined here.
    if (used_up)
        return format_count_text(link.usage, Text::n_joined_one, Text::n_joined) + expired_mark;

    std::string status;
    if (link.usage == 0 && link.usage_limit > 0 && !revoked)
        status = format_count_text(link.usage_limit, Text::n_can_join_one, Text::n_can_join);
    else
        status = joined_text(link.usage);
    if (revoked)
        return status;
    // With nobody joined yet, waiting requests replace the text chosen above.
    if (link.usage == 0 && link.requests > 0)
        status = format_count_text(link.requests, Text::n_join_request_one, Text::n_join_requests);
    if (link.usage > 0 && link.usage_limit > 0)
        status += ", " + format_count_text(link.usage_limit - link.usage, Text::n_remaining_one, Text::n_remaining);
    else if (link.usage > 0 && link.requests > 0)
        status += ", " + format_count_text(link.requests, Text::n_request_one, Text::n_requests);
    if (link.expiry_date != 0) {
        const int64_t left = int64_t{link.expiry_date} - now;
        // 86,400 seconds left read as one day; 86,399 switch to a time of day.
        if (left > seconds_per_day - 1) {
            status += " \xB7 " + format_count_text(left / seconds_per_day, Text::n_day_left, Text::n_days_left);
        } else {
            // The local clock time at which the link ends, not a countdown. 52,325 seconds into
            // the day read 14:32:05.
            const int64_t local = time_to_local(link.expiry_date) % seconds_per_day;
            status += format_text(" \xB7 %02ld:%02ld:%02ld", local / 3600, local / 60 % 60, local % 60);
        }
    }
    if (link.flags.has(Flag::needs_approval))
        status += format_text(" \xB7 %s", cat_text(Text::approval_required));
    return status;
}

// Picks the badge and how much of its ring is gone. Time and uses are measured separately, and the
// one further along counts.
uint32_t ring_of(const InviteLinkRow& link, UnixTime now) {
    using Flag = InviteLinkRow::Flag;
    const bool subscription = (link.flags.bits() & 0x200) != 0;
    const bool revoked = link.flags.has(Flag::revoked);
    const bool used_up = link.usage_limit > 0 && link.usage >= link.usage_limit;
    const auto flags = [](LinkBadge badge, int64_t share) {
        // Maps 0 to 1000 onto 0 to 255, rounding down: 750 becomes 191. Clamping keeps an outlying
        // share within the ring.
        const auto gone = static_cast<unsigned>(std::clamp<int64_t>(share, 0, permille) * all_gone / permille);
        return ProgressFlag::state(badge) | ProgressFlag::used(gone);
    };
    if (link.expiry_date == 0 && link.usage_limit <= 0) {
        const LinkBadge badge = subscription ? LinkBadge::subscription
                                : revoked    ? LinkBadge::revoked
                                             : LinkBadge::permanent;
        // Nothing runs out: the badge has no ring.
        return flags(badge, permille);
    }
    int64_t share = 0;
    // A link without a start date is measured from its own date.
    const int64_t start = link.start_date != 0 ? link.start_date : link.date;
    if (link.expiry_date != 0 && link.expiry_date > start) {
        if (now >= link.expiry_date)
            share = permille;
        else if (now > start)
            share = share_of(now - start, link.expiry_date - start);
    }
    // With 400 of the time gone and 8 of 10 uses taken, the share is 800 and the badge says
    // expiring soon.
    if (link.usage_limit > 0)
        share = std::max(share, used_up ? permille : share_of(link.usage, link.usage_limit));
    // The order ranks the badges: a subscription stays one even when revoked, and a revoked link
    // is not shown as expired.
    if (subscription)
        return flags(LinkBadge::subscription, share);
    if (revoked)
        return flags(LinkBadge::revoked, used_up ? permille : share);
    if (share >= permille || used_up)
        return flags(LinkBadge::expired, permille);
    return flags(share >= soon_share ? LinkBadge::expiring_soon : LinkBadge::expiring, share);
}

} // namespace

LinkRowLook invite_link_row_look(const InviteLinkRow& link, UnixTime now) {
    return {.title = link.title.empty() ? short_link(link.link.view()) : std::string(link.title.view()),
            .status = status_of(link, now),
            .flags = ring_of(link, now)};
}
