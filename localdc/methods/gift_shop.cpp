// The seeded world's market of collectibles: a few of our own, in Stars and one in Grams only.

#include "localdc/methods/gift_shop.h"

#include "localdc/codec/json.h"

namespace localdc {
namespace {

struct Offer {
    int64_t id;
    int64_t kind;
    std::string_view title;
    std::string_view slug;
    int32_t number;
    std::string_view model;
    std::string_view symbol;
    std::string_view backdrop;
    uint32_t center;
    uint32_t edge;
    uint32_t text;
    int64_t stars;
    int64_t nano_grams; ///< 0 when it is sold for Stars.
};

constexpr Offer offers[] = {
    {80'001, 70'001, "Desk Lamp", "desklamp-12", 12, "Brass Arm", "Moth", "Amber Dusk", 0xC98A3B, 0x7A4A1C, 0xFFF1D6,
     350, 0},
    {80'002, 70'002, "Paper Crane", "papercrane-4", 4, "Folded Teal", "Wave", "Harbour", 0x3B8CA8, 0x1E4D63, 0xE4F6FF,
     1'200, 0},
    {80'003, 70'003, "Sea Glass", "seaglass-88", 88, "Frosted", "Shell", "Lagoon", 0x4FB5A0, 0x22665A, 0xE8FFF9, 0,
     2'500'000'000},
};

Json rarity(int permille) {
    return make("starGiftAttributeRarity", {{"permille", permille}});
}

} // namespace

void add_gift_shop(World& world, Id seller, std::span<const Id> stickers) {
    Json& gifts = world.users.at(seller).settings["gifts"];
    for (size_t i = 0; i < std::size(offers); ++i) {
        const Offer& offer = offers[i];
        const Json document = world.files.at(stickers[i % stickers.size()]).object;
        const Json attributes = Json::array({
            make("starGiftAttributeModel", {{"name", offer.model}, {"document", document}, {"rarity", rarity(20)}}),
            make("starGiftAttributePattern", {{"name", offer.symbol}, {"document", document}, {"rarity", rarity(15)}}),
            make("starGiftAttributeBackdrop", {{"name", offer.backdrop},
                                               {"backdrop_id", static_cast<int>(i) + 1},
                                               {"center_color", offer.center},
                                               {"edge_color", offer.edge},
                                               {"pattern_color", offer.edge},
                                               {"text_color", offer.text},
                                               {"rarity", rarity(10)}}),
        });
        const Json price = offer.nano_grams != 0 ? make("starsTonAmount", {{"amount", offer.nano_grams}})
                                                 : make("starsAmount", {{"amount", offer.stars}, {"nanos", 0}});
        Json gift = make("starGiftUnique", {{"id", offer.id},
                                            {"gift_id", offer.kind},
                                            {"title", offer.title},
                                            {"slug", offer.slug},
                                            {"num", offer.number},
                                            {"attributes", attributes},
                                            {"availability_issued", 100},
                                            {"availability_total", 500},
                                            {"resell_amount", Json::array({price})}});
        if (offer.nano_grams != 0)
            gift["resale_ton_only"] = true;
        gifts.push_back(std::move(gift));
    }
}

} // namespace localdc
