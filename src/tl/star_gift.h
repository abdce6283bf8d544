#pragma once

#include "tl/document.h"
#include "tl/peer_look.h"

struct TlStarsAmount {
    int64_t amount = 0;
    bool is_ton = false;
};

struct TlStarGift {
    uint64_t id = 0;
    TlDocumentRef sticker;
    std::string title; ///< at most 63 bytes
    int64_t stars = 0;
    int64_t availability_resale = 0; ///< how many are offered for resale
    int64_t resell_min_stars = 0;
    bool flag10_peer_color_available = false;
};

struct TlUniqueStarGift {
    uint64_t id = 0;
    uint64_t gift_id = 0; ///< the regular gift that it was upgraded from
    std::string title;    ///< at most 63 bytes, like the slug
    std::string slug;
    int32_t num = 0;
    int32_t availability_total = 0;
    PeerEntry owner;
    PeerEntry theme_peer; ///< whose theme uses the gift

    std::string model_name; ///< at most 47 bytes, like the other two names
    TlDocumentRef model_doc;
    uint64_t model_doc_id = 0;
    std::string pattern_name;
    TlDocumentRef pattern_doc;
    uint64_t pattern_doc_id = 0;

    bool has_backdrop = false;
    std::string backdrop_name;
    uint32_t backdrop_center = 0; ///< 24-bit RGB, like the next three
    uint32_t backdrop_edge = 0;
    uint32_t backdrop_pattern = 0;
    uint32_t backdrop_text = 0;

    bool flag6_require_premium = false;
    bool flag7_resale_ton_only = false;
    int64_t resale_stars = 0;
    int64_t resale_ton = 0;

    bool has_peer_color = false;
    PeerLook peer_color;
};

enum class TlGiftKind : uint8_t { none = 0, regular = 1, unique = 2 };

/// A decoded StarGift: the kind says which of the two records is filled.
struct TlGift {
    TlGiftKind kind = TlGiftKind::none;
    TlStarGift regular;
    TlUniqueStarGift unique;
};

TlStarsAmount tl_decode_stars_amount(TlReader& reader);
TlGift tl_decode_star_gift(TlReader& reader);
/// The gift of a SavedStarGift.
TlGift tl_decode_saved_star_gift(TlReader& reader);
/// Reads a StarGift and gives the message its price (`amount2`) and its title (`text`), where it has none yet.
TlGiftKind tl_star_gift_to_message(TlReader& reader, TlMessage& message);
