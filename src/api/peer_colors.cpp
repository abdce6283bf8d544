#include "api/peer_colors.h"

#include "api/call.h"

#include <algorithm>

namespace {

uint8_t read_level(TlObject& option, TlField field) {
    return static_cast<uint8_t>(std::min<uint32_t>(option.u32(field), UINT8_MAX));
}

void add_option(PeerColorTable& table, TlObject& source, PeerColorUse use) {
    const uint32_t id = source.u32(TlField::color_id);
    if (id >= PeerColorTable::size)
        return;
    TlPeerColorOption& option = table.options[id];
    option = {
        .present = true,
        .hidden = source.has(TlField::hidden),
        .light = source.read(TlField::colors, tl_decode_peer_color_set),
        .dark = source.read(TlField::dark_colors, tl_decode_peer_color_set),
        .channel_min_level = read_level(source, TlField::channel_min_level),
        .group_min_level = read_level(source, TlField::group_min_level),
    };
    // A name has colours in both themes or in neither.
    if (use == PeerColorUse::name && (option.light.name_colors.empty() || option.dark.name_colors.empty()))
        option.dark = option.light;
    if (table.order.size() < PeerColorTable::size)
        table.order.push_back(static_cast<uint8_t>(id));
}

} // namespace

ApiValue<PeerColorTable> api_help_get_peer_colors(MtpConnection& connection, PeerColorUse use, int32_t hash) {
    TlWriter request{use == PeerColorUse::profile ? tl_id::help_get_peer_profile_colors : tl_id::help_get_peer_colors};
    request.i32(hash);
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (answer.ctor == tl_id::help_peer_colors_not_modified)
        return API_NOT_MODIFIED;

    const Expected expected{.ctor = tl_id::help_peer_colors, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(answer, expected, [&](TlObject& colors) {
        PeerColorTable table;
        table.hash = colors.i32(TlField::hash);
        colors.each(TlField::colors, [&](TlObject& option) { add_option(table, option, use); });
        return table;
    });
}
