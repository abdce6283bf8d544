/*
 * Has the service translate either messages of a chat, named by their ids, or one free text. Both
 * calls build the same kind of request with a different flag and share one reader for the answer.
 */
#include "api/translation.h"

#include "api/call.h"

namespace {

ApiValue<Translations> translate(MtpConnection& connection, const TlWriter& request, size_t count) {
    return read_answer(rpc_invoke(connection, request), {tl_id::messages_translate_result}, [&](TlObject& answer) {
        // `count` is the number of texts asked for and limits how many results are taken; fewer
        // may come back, so callers should not index by `ids` unchecked.
        return answer.list(TlField::result, tl_decode_text_with_entities_msg, count);
    });
}

} // namespace

ApiValue<Translations> api_messages_translate_text(MtpConnection& connection, const RawInputPeer& peer,
                                                   std::span<const int32_t> ids, std::string_view language) {
    if (ids.empty())
        return API_ERR_BAD_ARG;
    TlWriter request{tl_id::messages_translate_text};
    request.u32(tl_flag::messages_translate_text::peer).append(input_peer(peer)).i32_vector(ids).string(language);
    return translate(connection, request, ids.size());
}

ApiValue<Translations> api_messages_translate_text(MtpConnection& connection, std::string_view text,
                                                   std::string_view language) {
    if (text.empty())
        return API_ERR_BAD_ARG;
    TlWriter request{tl_id::messages_translate_text};
    // The method takes a list of texts, so a single one goes as a vector of one, without entities.
    request.u32(tl_flag::messages_translate_text::text).vector(1).append(plain_text(text)).string(language);
    return translate(connection, request, 1);
}
