/*
 * Turns a message's UTF-8, whose entities count UTF-16 units, into program text with entities in
 * bytes, and finds bare addresses in it. The conversion comes first, because the search works on
 * the converted text and passes over what the received entities already mark as code or a link.
 * Translations and templates go through both steps to become a record for the GUI.
 */
#include "worker/text/received_text.h"

#include "base/ascii.h"
#include "tl/long_text.h"
#include "tl/message_record.h"

#include <algorithm>

namespace {

// Small enough for offsets in the converted text to fit the uint16_t fields of an entity.
constexpr size_t text_size = 16385;
constexpr size_t shortest_web_address = 8;
constexpr size_t shortest_domain_ending = 2;

constexpr std::string_view web_address_starts[] = {"http://", "https://", "www."};

// Printable ASCII without blanks, quotation marks and angle brackets; a byte of a non-ASCII
// character ends an address.
bool is_address_byte(char c) {
    return c > ' ' && c < 0x7F && c != '"' && c != '<' && c != '>';
}

bool may_precede_address(char c) {
    return !is_address_byte(c) || c == '(';
}

std::string_view without_trailing(std::string_view text, std::string_view bytes) {
    // When nothing else is left, npos + 1 is 0 and the result is empty.
    return text.substr(0, text.find_last_not_of(bytes) + 1);
}

// These two take a run of address bytes, and give the length of the address that it starts with, or 0.

size_t web_address_length(std::string_view run) {
    std::string_view address = without_trailing(run, ".,;:!?'");
    // The punctuation is gone by now, so a bracket before a full stop is seen too. An ending like
    // "a)." becomes "a", while "a_(b)" keeps its bracket because the address opens it.
    if (address.ends_with(')') && !contains(address, "("))
        address.remove_suffix(1);
    return address.size() >= shortest_web_address ? address.size() : 0;
}

size_t email_address_length(std::string_view run) {
    const auto [user, rest] = split_once(run, '@');
    const std::string_view domain = without_trailing(rest, ".,;:!?)'");
    const auto [host, ending] = split_once(domain, '.');
    // An opening bracket may precede an address, so a run that begins with one is refused here and
    // tried again one byte later.
    const bool is_address = !user.empty() && user[0] != '(' && !host.empty() && ending.size() >= shortest_domain_ending;
    // The 1 is for the '@'. Three bytes before it and a domain of eight give 12, without a comma
    // that follows.
    return is_address ? user.size() + 1 + domain.size() : 0;
}

ChatMsgEntity address_at(std::string_view text, size_t start) {
    const std::string_view run(text.begin() + start,
                               std::find_if_not(text.begin() + start, text.end(), is_address_byte));
    const bool is_web = std::any_of(std::begin(web_address_starts), std::end(web_address_starts),
                                    [&](std::string_view beginning) { return run.starts_with(beginning); });
    // A run with a web beginning is not tried as an e-mail address. Length 0 means that no address
    // starts here.
    const size_t length = is_web ? web_address_length(run) : email_address_length(run);
    return {static_cast<uint16_t>(start), static_cast<uint16_t>(length), is_web ? EntityKind::url : EntityKind::email};
}

bool keeps_links_out(EntityKind kind) {
    return kind == EntityKind::code || kind == EntityKind::pre || kind == EntityKind::url
           || kind == EntityKind::text_url || kind == EntityKind::email;
}

bool is_free(const ChatMsgEntity& address, const std::vector<ChatMsgEntity>& entities) {
    return std::none_of(entities.begin(), entities.end(), [&](const ChatMsgEntity& entity) {
        // Ends are exclusive: a link over 10 to 20 leaves an address at 20 free. Styles such as
        // bold do not count, so an address inside bold text is still found.
        return keeps_links_out(entity.kind) && entity.end() > address.offset && entity.offset < address.end();
    });
}

} // namespace

ReceivedText wk_text_of_message(const TlMessage& message) {
    MappedText mapped = txt_from_utf8_map(tl_message_text(message), TextFlag::multi_line, text_size);
    std::vector<ChatMsgEntity> entities;
    for (const TlEntity& entity : message.entities) {
        // Tested before the casts, which would turn a negative number into a huge one.
        if (entity.offset < 0 || entity.length <= 0)
            continue;
        const auto first_unit = static_cast<size_t>(entity.offset);
        const size_t start = mapped.offset_of(first_unit);
        const size_t end = mapped.offset_of(first_unit + static_cast<size_t>(entity.length));
        if (start < end)
            entities.push_back(
                {static_cast<uint16_t>(start), static_cast<uint16_t>(end - start), entity.kind, entity.text});
    }
    return {std::move(mapped.text), std::move(entities)};
}

void wk_text_detect_links(std::string_view text, std::vector<ChatMsgEntity>& entities) {
    text = text.substr(0, CVChatMsg::longest_text);
    for (size_t start = 0; start < text.size() && entities.size() < TlMessage::max_entities; ++start) {
        if (start > 0 && !may_precede_address(text[start - 1]))
            continue;
        if (const ChatMsgEntity address = address_at(text, start); address.length > 0 && is_free(address, entities)) {
            // Added behind the received entities, so the list is no longer in the order of
            // offsets.
            entities.push_back(address);
            // The loop adds one more: after an address at 4 with length 12, `start` is 15 here and
            // 16 next, the first byte behind it.
            start = address.end() - 1;
        }
    }
}

std::unique_ptr<CVChatMsg> wk_hist_chatmsg_from_text(int32_t id, const TlMessage& text) {
    ReceivedText received = wk_text_of_message(text);
    wk_text_detect_links(received.text, received.entities);
    return wk_hist_chatmsg_new(id, 0, 0, {}, {}, received.text, std::move(received.entities));
}

void wk_hist_translation_item(TranslationSet& set, size_t index, const TlMessage& text) {
    if (index < set.items.size() && !set.items[index].message)
        set.items[index].message = wk_hist_chatmsg_from_text(set.items[index].id, text);
}
