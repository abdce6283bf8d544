#include "worker/account/profile.h"

#include "api/chat_lists.h"
#include "api/profile.h"
#include "api/usernames.h"
#include "base/ascii.h"
#include "worker/account/account.h"
#include "worker/contacts/contacts.h"
#include "worker/files/image_jobs.h"
#include "worker/protocol/account.h"
#include "worker/request.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

constexpr size_t name_size = 96;
constexpr size_t bio_size = 300;
constexpr size_t longest_first_name = 1023;
constexpr size_t first_name_utf8_size = 4096;
constexpr size_t last_name_utf8_size = 2048;
constexpr size_t bio_utf8_size = 4096;
constexpr size_t most_candidates = 24;

struct ProfileState {
    PublicPhoto public_photo;
    std::vector<TlChat> candidates; ///< For the personal channel, as last listed.
};

thread_local ProfileState state;

CVText row_field(std::string utf8, size_t size) {
    std::replace(utf8.begin(), utf8.end(), '\t', ' ');
    return txt_from_utf8(utf8, {}, size);
}

std::string profile_text(const FullUserInfo& info) {
    const TlUser* self = wk_peer_self_user();
    return format_text("%s\t%s\t%s\t%s", self ? row_field(self->first_name, name_size) : CVText(),
                       self ? row_field(self->last_name, name_size) : CVText(), row_field(info.about, bio_size),
                       row_field(info.personal_channel_title, name_size));
}

int32_t packed(const TlBirthday& birthday) {
    return birthday.day | birthday.month << 8 | birthday.year << 16;
}

PictureKey thumbnail_key(const PublicPhoto& photo) {
    if (photo.id == 0 || photo.size_type.empty())
        return 0;
    return worker_image_job_add({.id = photo.id,
                                 .access_hash = photo.access_hash,
                                 .dc = photo.dc_id,
                                 .size_type = photo.size_type,
                                 .file_reference = photo.file_reference});
}

ApiStatus save_name(std::string_view value) {
    const auto [first, last] = split_once(value, '\t');
    const std::string first_name = txt_to_utf8(cut_text(first, longest_first_name), first_name_utf8_size);
    const std::string last_name = txt_to_utf8(last, last_name_utf8_size);
    return api_account_update_profile(main_connection(), {.first_name = first_name, .last_name = last_name});
}

ApiStatus save_birthday(std::string_view value) {
    const auto next_number = [&] { return static_cast<int32_t>(worker_parse_i64(value)); };
    return api_account_update_birthday(main_connection(), {next_number(), next_number(), next_number()});
}

ApiStatus save_personal_channel(int32_t line) {
    if (line < 0)
        return api_account_update_personal_channel(main_connection(), 0, 0);
    if (static_cast<size_t>(line) >= state.candidates.size())
        return API_ERR_TRANSPORT;
    const TlChat& channel = state.candidates[static_cast<size_t>(line)];
    return api_account_update_personal_channel(main_connection(), channel.id, channel.access_hash);
}

ApiStatus save_field(ProfileField field, std::string_view value) {
    MtpConnection& connection = main_connection();
    switch (field) {
    case ProfileField::name:
        return save_name(value);
    case ProfileField::bio:
        return api_account_update_profile(connection, {.about = txt_to_utf8(value, bio_utf8_size)});
    case ProfileField::username:
        return api_account_update_username(connection, txt_to_utf8(value), UsernameRequest::set);
    case ProfileField::username_check:
        return api_account_update_username(connection, txt_to_utf8(value), UsernameRequest::check);
    case ProfileField::birthday:
        return save_birthday(value);
    case ProfileField::personal_channel:
        return save_personal_channel(leading_integer(value));
    }
    return API_ERR_TRANSPORT;
}

void wk_acct_edit_profile(WorkerMsg& command) {
    const auto field = static_cast<ProfileField>(command.a);
    const bool is_change = field != ProfileField::username_check;
    const ApiStatus status = worker_connected() ? save_field(field, command_text(command)) : API_ERR_TRANSPORT;
    if (is_change)
        worker_report_failure(format_text("Profil %d:", command.a), status);
    worker_post_event(WEVT_PROFILE_SAVED, {.a = field, .rc = status.rc, .text = status.error});
    if (is_change && status.ok()) {
        wk_acct_self_info();
        wk_acct_profile_rows();
    }
}

/// The GUI answers with a line number, so only the channels whose titles fit the event are kept.
void list_personal_channels() {
    const ChatListAnswer channels =
        worker_connected() ? api_channels_get_admined_public_channels_personal(main_connection(), most_candidates)
                           : API_ERR_TRANSPORT;
    state.candidates.clear();
    WorkerMsg::InlineText titles;
    for (const TlChat& channel : channels.value) {
        WorkerMsg::InlineText longer = titles;
        if (!longer.append(wk_text_one_line(channel.title, name_size) + "\n"))
            break;
        titles = longer;
        state.candidates.push_back(channel);
    }
    worker_post_event(WEVT_ACCOUNT_INFO, {.rc = channels.rc, .text = titles});
}

} // namespace

void wk_acct_profile_rows() {
    const auto profile = worker_connected() ? api_users_get_full_user(main_connection()) : API_ERR_TRANSPORT;
    if (!profile.ok())
        return worker_post_event(WEVT_PROFILE_ROWS, {.rc = profile.rc});
    const FullUserInfo& info = profile.value;
    state.public_photo = info.public_photo;
    worker_post_event(WEVT_PROFILE_ROWS,
                      {.a = packed(info.birthday), .b = thumbnail_key(info.public_photo), .text = profile_text(info)});
}

const PublicPhoto& wk_acct_public_photo() {
    return state.public_photo;
}

void register_profile(WorkerRegistry& registry) {
    registry.on_command(WCMD_PROFILE_ROWS, wk_acct_profile_rows);
    registry.on_command(WCMD_EDIT_PROFILE, wk_acct_edit_profile);
    registry.on_command(WCMD_GET_ACCOUNT_INFO, list_personal_channels);
    registry.on_logged_out.add([] { state = {}; });
}
