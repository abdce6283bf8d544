#include "platform/desktop/mui/share_room.h"

namespace mui {

namespace {

struct Share {
    Claim claim;
    int length = 0;
    bool settled = false;

    int correction() const { return claim.extent.clamped(length) - length; }
};

/// Gives the open shares what the settled ones leave, ignoring their limits.
void divide_by_weight(int room, std::vector<Share>& shares) {
    int64_t open_weight = 0;
    for (const Share& share : shares) {
        if (share.settled)
            room -= share.length;
        else
            open_weight += share.claim.weight;
    }
    for (Share& share : shares) {
        if (share.settled)
            continue;
        share.length = static_cast<int>(int64_t{room} * share.claim.weight / open_weight);
        room -= share.length;
        open_weight -= share.claim.weight;
    }
}

/// Settles the shares that are too small, or those that are too large, whichever miss by more: making room for them
/// may bring the others within their limits. False when all fit.
bool settle_misfits(std::vector<Share>& shares) {
    int total_correction = 0;
    for (const Share& share : shares)
        total_correction += share.correction();
    bool any_settled = false;
    for (Share& share : shares) {
        const int correction = share.correction();
        if (correction == 0 || (correction > 0) != (total_correction > 0))
            continue;
        share.length += correction;
        share.settled = any_settled = true;
    }
    return any_settled;
}

} // namespace

std::vector<int> share_room(int room, std::span<const Claim> claims) {
    std::vector<Share> shares;
    for (const Claim& claim : claims)
        shares.push_back({.claim = claim, .length = claim.extent.min, .settled = claim.weight <= 0});
    do {
        divide_by_weight(room, shares);
    } while (settle_misfits(shares));

    std::vector<int> lengths;
    for (const Share& share : shares)
        lengths.push_back(share.length);
    return lengths;
}

} // namespace mui
