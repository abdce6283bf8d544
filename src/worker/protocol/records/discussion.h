#pragma once

// The discussion group of a channel: the groups that may be one, a group's details, and making a basic group fit to
// be one. Each command of WCMD_DISCUSSION_GROUPS is picked out by its DiscussionOp in `b`, and answered by
// DiscussionAnswer.

#include "worker/protocol/administration.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

template <DiscussionOp Operation>
inline constexpr SeamBinding discussion_binding{WCMD_DISCUSSION_GROUPS, SeamSelector::b, to_underlying(Operation)};

/// Asks for the groups that may become the channel's discussion group.
struct DiscussionCandidatesWanted {
    static constexpr SeamBinding binding = discussion_binding<DiscussionOp::candidates>;
    DialogIndex channel = no_dialog;
    static constexpr SeamFields fields{in_a(&DiscussionCandidatesWanted::channel)};
};

/// Asks for one group's entry, as the candidates list it.
struct DiscussionGroupWanted {
    static constexpr SeamBinding binding = discussion_binding<DiscussionOp::describe>;
    DialogIndex channel = no_dialog;
    DialogIndex group = no_dialog;
    static constexpr SeamFields fields{in_a(&DiscussionGroupWanted::channel), in_words(&DiscussionGroupWanted::group)};
};

/// Makes a basic group a supergroup, which a discussion group must be; the answer lists it as it is now.
struct ConvertDiscussionGroup {
    static constexpr SeamBinding binding = discussion_binding<DiscussionOp::convert>;
    DialogIndex channel = no_dialog;
    DialogIndex group = no_dialog;
    static constexpr SeamFields fields{in_a(&ConvertDiscussionGroup::channel),
                                       in_words(&ConvertDiscussionGroup::group)};
};

struct DiscussionAnswer {
    static constexpr SeamBinding binding{WEVT_DISCUSSION_GROUPS};

    DialogIndex channel = no_dialog;
    DiscussionOp operation = DiscussionOp::candidates;
    int32_t rc = 0;
    std::string error;
    std::unique_ptr<ChatPickList> groups; ///< Null when there is none.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_a(&DiscussionAnswer::channel), in_b(&DiscussionAnswer::operation),
                                       in_rc(&DiscussionAnswer::rc), in_text(&DiscussionAnswer::error),
                                       attached(&DiscussionAnswer::groups)};
};
