#pragma once

// Who reacted to a message and who read it.

#include "base/fixed_text.h"
#include "worker/protocol/keys.h"

/// The reactions that the service offers.
struct AvailableReactions {
    static constexpr size_t most = 128;

    std::vector<FixedUtf8<24>> emojis;
};

/// Somebody in a list of reactions or readers.
struct ListedPeer {
    PeerKey peer_key = 0;
    FixedText<24> id_text; ///< A user's id in decimal; empty for a chat.
    FixedText<48> name;
    UserStatusKind status_kind = UserStatusKind::none;
    UnixTime status_time = 0;
    bool bot = false;
    bool self = false;
};

struct ReactionRow : ListedPeer {
    FixedText<12> reaction;
    UnixTime date = 0;
};

struct ReactionList {
    static constexpr size_t most_rows = 100;

    FixedText<16> filter;      ///< The emoji as asked; empty for all.
    FixedText<64> offset;      ///< As asked; empty for the first page.
    FixedText<64> next_offset; ///< Empty after the last page.
    int32_t total = -1;        ///< -1 when the request failed.
    std::vector<ReactionRow> rows;
};

/// What WCMD_REACTIONS_LIST loads. In a private chat it loads just the read date, unless it is `filtered`.
enum class ReadDatesQuery : uint8_t { readers = 0x1, reactions = 0x2, filtered = 0x4 };

enum class ReadDatesState : uint8_t {
    loaded = 0,
    not_loaded = 1,
    own_privacy = 2, ///< The account hides its own read times.
    their_privacy = 3,
    too_old = 4,
};

struct ReadDateRow : ListedPeer {
    UnixTime date = 0; ///< Of the reaction, else of the reading.
    bool has_reaction = false;
    FixedText<12> reaction;
    bool has_read = false;
    UnixTime read_date = 0;
};

struct ReadDateList {
    static constexpr size_t most_rows = 50;

    ReadDatesState state = ReadDatesState::not_loaded;
    int32_t reactions_total = 0;
    int32_t read_count = 0;
    std::vector<ReadDateRow> rows;
};

/// What WCMD_PEER_ACTION does about the sender of a message.
enum class PeerAction : uint32_t {
    report = 0x1,
    delete_reaction = 0x2,
    delete_all_reactions = 0x4,
    delete_all_messages = 0x8,
    about_reaction = 0x10, ///< With `report`: the reaction, not the message.
};
