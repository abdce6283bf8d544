// How fast a page of history decodes: texts with styles, replies, reactions and photos, as in a lively group.

#include "base/verify.h"
#include "figures.h"
#include "localdc/codec/codec.h"
#include "tl/message.h"

namespace {

using localdc::Json;
using localdc::make;

constexpr int page_size = 100;
constexpr int pages_per_run = 200;

Json make_photo() {
    Json sizes = Json::array();
    for (const auto& [type, side] : {std::pair{"s", 90}, {"m", 320}, {"x", 800}, {"y", 1280}})
        sizes.push_back(make("photoSize", {{"type", type}, {"w", side}, {"h", side}}));
    return make("messageMediaPhoto",
                {{"photo", make("photo", {{"file_reference", std::string(29, 'r')}, {"sizes", sizes}})}});
}

Json make_message(int id) {
    Json message = make("message", {{"id", id},
                                    {"from_id", make("peerUser", {{"user_id", id % 7}})},
                                    {"peer_id", make("peerChannel", {{"channel_id", 1}})},
                                    {"message", std::string(20 + id * 3, 'x')}});
    if (id % 2 == 0)
        message["entities"] = Json::array({make("messageEntityBold", {{"length", 5}})});
    if (id % 3 == 0)
        message["reply_to"] = make("messageReplyHeader", {{"reply_to_msg_id", id - 1}});
    if (id % 4 == 0) {
        const Json count =
            make("reactionCount", {{"reaction", make("reactionEmoji", {{"emoticon", "👍"}})}, {"count", 2}});
        message["reactions"] = make("messageReactions", {{"results", Json::array({count})}});
    }
    if (id % 5 == 0)
        message["media"] = make_photo();
    return message;
}

} // namespace

int main() {
    Json messages = Json::array();
    for (int id = 1; id <= page_size; ++id)
        messages.push_back(make_message(id));
    const Bytes page = localdc::encode(messages, "Vector<Message>");

    const double seconds = best_seconds_of(5, [&] {
        for (int i = 0; i < pages_per_run; ++i) {
            TlReader reader{page};
            // Each record is dropped at once: keeping them would measure how fast the heap grows.
            reader.each([&] { tl_decode_message(reader); });
            VERIFY(reader.ok() && reader.remaining() == 0, "The page did not decode");
        }
    });
    print_figure("messages_decoded_per_s", page_size * pages_per_run / seconds);
}
