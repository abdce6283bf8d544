// The account's own profile, photo, presence and sessions.

#include "localdc/methods/login.h"
#include "localdc/methods/media.h"
#include "localdc/world/text.h"

namespace localdc {
namespace {

// Compared with utf16_length. A character outside the basic plane takes two UTF-16 units, so 35 of
// them reach the limit.
constexpr int32_t max_about_length = 70;
constexpr int32_t default_session_ttl_days = 180;

void announce_self(Call& call) {
    call.world.announce(call.me(), make("updateUser", {{"user_id", call.user}}));
}

// Reads the stored profile, so callers must write their changes first. The user it returns is also
// the result of update_profile and update_username.
Json announce_name(Call& call) {
    const Json& profile = call.me().profile;
    Json update = make("updateUserName", {{"user_id", call.user},
                                          {"first_name", profile.value("first_name", "")},
                                          {"last_name", profile.value("last_name", "")}});
    if (has(profile, "username"))
        update["usernames"].push_back(
            make("username", {{"editable", true}, {"active", true}, {"username", profile["username"]}}));
    call.world.announce(call.me(), update);
    return call.view().user(call.user);
}

// An unset field is absent, not stored as null or "". Readers rely on that: they test with has()
// or supply a default through value().
void set_or_erase(Json& fields, const char* name, const Json& value) {
    if (value.is_null() || value == "")
        fields.erase(name);
    else
        fields[name] = value;
}

Json update_status(Call& call) {
    call.world.set_online(call.me(), !call.has("offline"));
    return true;
}

// Both checks come before the first write, so a refused call leaves the profile as it was.
Json update_profile(Call& call) {
    if (call["first_name"] == "")
        refuse("FIRSTNAME_INVALID");
    if (utf16_length(call.text("about")) > max_about_length)
        refuse("ABOUT_TOO_LONG");
    for (const char* field : {"first_name", "last_name"}) {
        // A field that the call omits keeps its value, while one sent empty is erased: last_name
        // "" removes the last name.
        if (call.has(field))
            set_or_erase(call.me().profile, field, call[field]);
    }
    if (call.has("about"))
        set_or_erase(call.me().full, "about", call["about"]);
    return announce_name(call);
}

Json check_username(Call& call) {
    return call.is_username_free(call.user);
}

Json update_username(Call& call) {
    call.take_username(call.user, call.me().profile);
    return announce_name(call);
}

Json update_birthday(Call& call) {
    set_or_erase(call.me().full, "birthday", call["birthday"]);
    return true;
}

Json update_personal_channel(Call& call) {
    const bool is_removal = name_of(call["channel"]) == "inputChannelEmpty";
    // Only the chosen branch is evaluated, so call.chat() is not asked to resolve an empty
    // channel. The null then makes set_or_erase remove the field.
    set_or_erase(call.me().full, "personal_channel_id", is_removal ? Json() : Json(call.chat().id));
    return true;
}

// Photo 0 means none: the object stays null, which erases a fallback photo or sets the main photo
// to 0. The main photo is kept as an id but the fallback as a whole object, and delete_photos
// compares each accordingly.
Json set_profile_photo(Call& call, Id photo) {
    const Json object = photo != 0 ? call.world.files.at(photo).object : Json();
    if (call.has("fallback"))
        set_or_erase(call.me().full, "fallback_photo", object);
    else
        call.me().photo = photo;
    announce_self(call);
    return call.view().with_peers(make("photos.photo", {{"photo", object}}), {call.user});
}

Json upload_profile_photo(Call& call) {
    if (!call.has("file"))
        refuse("PHOTO_FILE_MISSING");
    return set_profile_photo(call, photo_from_upload(call, call["file"]));
}

Json update_profile_photo(Call& call) {
    return set_profile_photo(
        call, name_of(call["id"]) == "inputPhotoEmpty" ? 0 : call.file(call["id"]).object["id"].get<Id>());
}

// Unlinks the photos from the account and leaves their entries in world.files alone. The account
// is announced once, after the loop, however many photos were named.
Json delete_photos(Call& call) {
    Json deleted = Json::array();
    for (const Json& input : call["id"]) {
        const Json& photo = call.file(input).object;
        if (photo["id"] == call.me().photo)
            call.me().photo = 0;
        // Without a fallback photo the default is null, which equals no photo object.
        if (photo == call.me().full.value("fallback_photo", Json()))
            call.me().full.erase("fallback_photo");
        deleted.push_back(photo["id"]);
    }
    announce_self(call);
    return deleted;
}

Json get_authorizations(Call& call) {
    Json answer =
        make("account.authorizations",
             {{"authorization_ttl_days", call.me().settings.value("session_ttl_days", default_session_ttl_days)}});
    for (const auto& [key_id, login] : call.world.logins) {
        // A client may hold a key for each data center. Counting only the home one lists it once:
        // with home 2 and keys on 2 and 4, just the key on 2 appears.
        if (login.user != call.user || login.dc != call.me().home_dc)
            continue;
        const bool is_current = key_id == call.request.key_id;
        Json session = make("authorization", {{"current", is_current},
                                              {"hash", is_current ? 0 : key_id},
                                              {"app_name", "Corvalen"},
                                              {"date_created", login.date},
                                              {"date_active", is_current ? call.world.now() : login.date},
                                              {"ip", "127.0.0.1"},
                                              {"country", "This computer"}});
        for (const char* field : {"api_id", "device_model", "system_version", "app_version"})
            session[field] = login.connection.value(field, Json());
        answer["authorizations"].push_back(std::move(session));
    }
    return answer;
}

Json reset_authorization(Call& call) {
    const auto login = call.world.logins.find(call["hash"].get<uint64_t>());
    // Another user's key gets the same error as an unknown one, so the answer does not reveal that
    // it exists.
    if (login == call.world.logins.end() || login->second.user != call.user)
        refuse("HASH_INVALID");
    // The login entry stays, with its connection details. On that key's next call
    // Dispatcher::answer copies user 0 into the request, and check_access refuses it with a 401
    // unless the method is open to anyone.
    login->second.user = 0;
    return true;
}

Json reset_other_authorizations(Call& call) {
    // Spares the calling key, so the caller stays logged in, and keys last used on another data
    // center than this request's.
    end_logins(call.world, [&](uint64_t key_id, const Login& login) {
        return login.user == call.user && login.dc == call.request.dc && key_id != call.request.key_id;
    });
    return true;
}

Json set_authorization_ttl(Call& call) {
    // get_authorizations reads this same key, and falls back to default_session_ttl_days until it
    // is set.
    call.me().settings["session_ttl_days"] = call["authorization_ttl_days"];
    return true;
}

// The Dispatcher constructor throws if a name is missing from the schema or repeated in any table.
// Names matter for the journal too: a method whose part after the dot does not start with "get" is
// kept as a change and performed again on replay, as account.checkUsername is, although it only
// reads.
constexpr Method methods[] = {
    {"account.updateStatus", update_status},
    {"account.updateProfile", update_profile},
    {"account.checkUsername", check_username},
    {"account.updateUsername", update_username},
    {"account.updateBirthday", update_birthday},
    {"account.updatePersonalChannel", update_personal_channel},
    {"photos.uploadProfilePhoto", upload_profile_photo},
    {"photos.updateProfilePhoto", update_profile_photo},
    {"photos.deletePhotos", delete_photos},
    {"account.getAuthorizations", get_authorizations},
    {"account.resetAuthorization", reset_authorization},
    {"auth.resetAuthorizations", reset_other_authorizations},
    {"account.setAuthorizationTTL", set_authorization_ttl},
};

} // namespace

Methods account_methods() {
    return methods;
}

} // namespace localdc
