// The people that the member pickers offer: the worker's contacts, kept until the whole list has come.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/session/contact_answers.h"
#include "gui/session/group_hooks.h"
#include "gui/session/session.h"
#include "texts/chat_picker.h"
#include "worker/protocol/records/contacts.h"

#include <algorithm>

namespace {

constexpr size_t most_kept_rows = 1024;
constexpr size_t longest_key = 95;
constexpr uint32_t tag_mark = 0x40000000;

bool takes_contacts(uint32_t tag) {
    return tag == picker.contacts_tag
           && (picker.mode == PickerMode::new_group || picker.mode == PickerMode::channel_subscribers
               || picker.mode == PickerMode::add_members);
}

bool is_member(const ChatListRow& row) {
    const std::vector<PeerKey>& members = picker.target.member_keys;
    return picker.mode == PickerMode::add_members && std::ranges::find(members, row.peer_key) != members.end();
}

/// Those that the list has already, and the members of the group being filled, are left out.
void offer_row(ChatList& list, std::unique_ptr<ChatListRow> row) {
    if (!list.call(MUIM_ChatList_FindById, row->id) && !is_member(*row))
        list.call(MUIM_ChatList_AddChats, std::move(row));
}

/// Latin-1 letters without their case; everything else, emoji included (as "?"), by its byte.
std::string title_key(const ChatListRow& row) {
    std::string key = txt_to_plain(row.title.view(), longest_key);
    for (char& byte : key) {
        const auto value = static_cast<uint8_t>(byte);
        if ((value >= 'A' && value <= 'Z') || (value >= 0xC0 && value <= 0xDE && value != 0xD7))
            byte = static_cast<char>(value + 0x20);
    }
    return key;
}

bool title_before(const std::string& a, const std::string& b) {
    return std::ranges::lexicographical_compare(
        a, b, {}, [](char c) { return static_cast<uint8_t>(c); }, [](char c) { return static_cast<uint8_t>(c); });
}

/// The kept rows are in the order of their names, those with the same name as they came. A list too long to keep
/// goes on into the picker as it comes.
void keep_row(ContactRow& contact) {
    if (!takes_contacts(static_cast<uint32_t>(contact.tag)))
        return;
    std::unique_ptr<ChatListRow> row = std::move(contact.row);
    if (!row)
        return;
    if (picker.kept_rows.size() >= most_kept_rows) {
        if (ChatList* list = picker.forward_window.list)
            offer_row(*list, std::move(row));
        return;
    }
    const std::string key = title_key(*row);
    const auto place = std::ranges::upper_bound(
        picker.kept_rows, key, title_before, [](const std::unique_ptr<ChatListRow>& kept) { return title_key(*kept); });
    picker.kept_rows.insert(place, std::move(row));
}

void add_kept_rows(const ContactsEnd& end) {
    ChatList* list = picker.forward_window.list;
    if (!takes_contacts(static_cast<uint32_t>(end.tag)) || !list)
        return;
    for (std::unique_ptr<ChatListRow>& row : picker.kept_rows)
        offer_row(*list, std::move(row));
    gui_picker_rows_free(nullptr);
    list->set(MUIA_ChatList_EmptyText, cat_text(Text::picker_no_contacts));
}

} // namespace

void gui_picker_rows_free(ChatList* list) {
    picker.kept_rows.clear();
    picker.contacts_tag = tag_mark | ((picker.contacts_tag + 1) & 0xFFFF);
    if (list)
        list->set(MUIA_ChatList_EmptyText, std::string_view{});
}

void gui_picker_request_contacts() {
    session.send(ContactsWanted{.tag = static_cast<int32_t>(picker.contacts_tag)});
}

void gui_share_keep_chat(const ChatListRow& row, int32_t index) {
    if (index == 0) {
        picker.kept_first = row;
        picker.kept_has_bot = false;
    }
    picker.kept_has_bot |= row.has(RowFlag::bot);
    picker.kept_count = index + 1;
}

const ChatListRow* gui_picker_kept_first() {
    return picker.kept_count > 0 && picker.kept_first ? &*picker.kept_first : nullptr;
}

void register_contact_rows(Registry& app) {
    app.on(picker_kept_first, gui_picker_kept_first);
    // The Contacts window takes the events, and passes on those of other requests.
    app.on(contact_row_arrived, keep_row);
    app.on(contacts_done_arrived, add_kept_rows);
}
