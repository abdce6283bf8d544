#pragma once

// The community that a group or channel belongs to.

#include "worker/protocol/administration.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for the communities that `chat` may join. -> CommunityAnswer with the list.
struct CommunitiesWanted {
    static constexpr SeamBinding binding{WCMD_COMMUNITY_OP, SeamSelector::b, to_underlying(CommunityOp::list)};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&CommunitiesWanted::chat)};
};

/// Puts `chat` into a community, shown there or hidden. -> CommunityAnswer.
struct AddToCommunity {
    static constexpr SeamBinding binding{WCMD_COMMUNITY_OP, SeamSelector::b, to_underlying(CommunityOp::add)};

    DialogIndex chat = no_dialog;
    uint64_t community = 0; ///< The community's id on the service.
    bool visible = true;

    void write(WorkerMsg& command) const;
};

/// Takes `chat` out of its community. -> CommunityAnswer.
struct LeaveCommunity {
    static constexpr SeamBinding binding{WCMD_COMMUNITY_OP, SeamSelector::b, to_underlying(CommunityOp::remove)};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&LeaveCommunity::chat)};
};

/// Makes a new community with `chat` in it. -> CommunityAnswer.
struct CreateCommunity {
    static constexpr SeamBinding binding{WCMD_COMMUNITY_OP, SeamSelector::b, to_underlying(CommunityOp::create)};

    DialogIndex chat = no_dialog;
    bool visible = true;
    std::string photo; ///< A picture file; empty for none.
    std::string title;

    void write(WorkerMsg& command) const;
};

/// The answer to any of the above.
struct CommunityAnswer {
    static constexpr SeamBinding binding{WEVT_COMMUNITY_DONE};

    DialogIndex chat = no_dialog;
    CommunityOp operation = CommunityOp::list;
    int32_t rc = 0;
    std::string error;                   ///< When `rc` is not 0; a refusal for too many chats ends with the limit.
    PeerKey community = 0;               ///< After an add or create: the community that the chat is in now.
    std::string title;                   ///< Its title.
    std::unique_ptr<CommunityList> list; ///< After `CommunitiesWanted`.

    static CommunityAnswer read(WorkerMsg& event);
};
