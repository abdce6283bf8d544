/*
 * Turns what a client sends for a message into the form in which the world keeps it, and refuses
 * input that does not fit. attach_media is the way in for media: a poll goes to attach_poll, which
 * also fills the message's quiz, and other kinds go to media_from, which returns the finished
 * media object. Uploaded files pass through take_upload, which joins their parts and uses the
 * upload up. Photos are measured after that, before they are stored. Text takes a separate path
 * through content_from, which checks its length and its entities.
 */
#include "localdc/methods/media.h"

#include "localdc/world/text.h"

namespace localdc {
namespace {

// Counted in UTF-16 units rather than bytes, so an emoji outside the basic plane takes two.
constexpr int32_t max_text_length = 4096;

// Joins the parts in the order of their index. Uploads are kept under the user and the file id
// together, so a caller reaches only their own.
std::string take_upload(Call& call, const Json& input_file) {
    const auto upload = call.world.uploads.find({call.user, input_file.value("id", int64_t{0})});
    const int count = input_file.value("parts", 0);
    if (upload == call.world.uploads.end() || count < 1)
        refuse("FILE_PARTS_INVALID");
    std::string bytes;
    for (int index = 0; index < count; ++index) {
        // Names the first gap: with three parts announced and only 0 and 2 there, the refusal is
        // FILE_PART_1_MISSING. The upload is still kept at this point, so the client can send the
        // missing part and try again.
        if (!upload->second.contains(index))
            refuse("FILE_PART_" + std::to_string(index) + "_MISSING");
        bytes += upload->second[index];
    }
    // An upload serves once; a second use of the same file id is refused with FILE_PARTS_INVALID.
    call.world.uploads.erase(upload);
    return bytes;
}

// Gives 0 for a read beyond the end, so dimensions_of needs no bounds checks of its own. The casts
// keep bytes from 0x80 up from turning negative where char is signed. The bytes 0x05 0x00 give
// 1280.
int big_endian_16(std::string_view bytes, size_t at) {
    return at + 2 > bytes.size() ? 0 : static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]);
}

/// Width and height of a PNG or JPEG; zeros for anything else.
std::pair<int, int> dimensions_of(std::string_view bytes) {
    constexpr int jpeg_start = 0xffd8;
    constexpr int first_frame_marker = 0xffc0;
    constexpr int last_frame_marker = 0xffc2;
    // A PNG stores each side in four bytes, at 16 and 20. Reading the lower two is enough for
    // sides below 65536.
    if (bytes.starts_with("\x89PNG"))
        return {big_endian_16(bytes, 18), big_endian_16(bytes, 22)};
    if (big_endian_16(bytes, 0) != jpeg_start)
        return {};
    // A JPEG segment's length counts itself but not the marker, hence the extra 2: a segment at 2
    // with length 16 puts the next at 20. The 2 also moves the loop on when the length reads as 0.
    for (size_t at = 2; at < bytes.size(); at += 2 + big_endian_16(bytes, at + 2)) {
        const int marker = big_endian_16(bytes, at);
        // A frame header holds the height before the width, so the offsets look swapped here.
        if (marker >= first_frame_marker && marker <= last_frame_marker)
            return {big_endian_16(bytes, at + 7), big_endian_16(bytes, at + 5)};
    }
    return {};
}

// Limits are inclusive and the first that fits wins, so the table must stay in ascending order:
// 800 gives "x", 801 gives "y" and 1281 gives "w".
std::string size_type_for(int longer_side) {
    constexpr std::pair<int, const char*> types[] = {{320, "m"}, {800, "x"}, {1280, "y"}};
    for (const auto& [limit, type] : types) {
        if (longer_side <= limit)
            return type;
    }
    return "w";
}

Json geo_point_from(const Json& input) {
    if (name_of(input) != "inputGeoPoint")
        refuse("GEO_POINT_INVALID");
    return make("geoPoint", input);
}

void attach_poll(Call& call, Message& message, const Json& input) {
    Json poll = input.at("poll");
    Json answers = Json::array();
    // Each answer is given those before it, so that an option made up for it does not repeat one
    // of theirs.
    for (const Json& answer : poll["answers"])
        answers.push_back(poll_answer_from(answer, answers));
    if (answers.empty())
        refuse("POLL_ANSWERS_INVALID");
    if (has(poll, "quiz")) {
        message.quiz = {{"solution", input.value("solution", Json())},
                        {"solution_entities", input.value("solution_entities", Json())}};
        // The client names correct answers by position, but the quiz keeps their options: position
        // 1 among the options "a" and "b" is stored as "b". A negative position becomes a huge
        // size_t and is refused as well.
        for (const size_t index : input.value("correct_answers", Json::array())) {
            if (index >= answers.size())
                refuse("QUIZ_CORRECT_ANSWER_INVALID");
            message.quiz["correct"].push_back(answers[index]["option"]);
        }
        if (!has(message.quiz, "correct"))
            refuse("QUIZ_CORRECT_ANSWERS_EMPTY");
    }
    poll["id"] = ++call.world.last_id;
    poll["answers"] = std::move(answers);
    message.content["media"] = make("messageMediaPoll", {{"poll", std::move(poll)}});
}

// Builds the media for every accepted kind except polls, which need the message itself. A kind
// that is not listed is refused.
Json media_from(Call& call, const Json& input) {
    World& world = call.world;
    const std::string_view name = name_of(input);
    if (name == "inputMediaUploadedPhoto")
        return world.media_of(photo_from_upload(call, input["file"]));
    if (name == "inputMediaUploadedDocument")
        return world.media_of(world.add_document(take_upload(call, input["file"]),
                                                 input["mime_type"].get<std::string>(), input["attributes"], {},
                                                 call.request.dc));
    if (name == "inputMediaPhoto" || name == "inputMediaDocument")
        return world.media_of(call.file(input["id"]).object.at("id"));
    if (name == "inputMediaGeoPoint")
        return make("messageMediaGeo", {{"geo", geo_point_from(input["geo_point"])}});
    if (name == "inputMediaVenue") {
        // The input's fields are taken over as a whole, so its geo_point has to go and a proper
        // geoPoint comes in as `geo`.
        Json venue = make("messageMediaVenue", input);
        venue.erase("geo_point");
        venue["geo"] = geo_point_from(input["geo_point"]);
        return venue;
    }
    if (name == "inputMediaContact") {
        Json contact = make("messageMediaContact", input);
        const User* user = world.find_user_by_phone(input["phone_number"].get<std::string>());
        // 0 marks a phone number that belongs to no user.
        contact["user_id"] = user ? user->id : 0;
        return contact;
    }
    // The throw follows from the number of messages and is not random: 13 messages give 13 % 6 + 1
    // = 2.
    if (name == "inputMediaDice")
        return make("messageMediaDice", {{"emoticon", input["emoticon"]}, {"value", world.messages.size() % 6 + 1}});
    refuse("MEDIA_INVALID");
}

} // namespace

Id photo_from_upload(Call& call, const Json& input_file) {
    std::string bytes = take_upload(call, input_file);
    const auto [width, height] = dimensions_of(bytes);
    // Zeros mean that the bytes could not be measured. The upload is used up by now, so another
    // try needs a new one.
    if (width == 0 || height == 0)
        refuse("IMAGE_PROCESS_FAILED");
    // Nothing is scaled: the picture as it came is the photo's only size.
    const Picture sizes[] = {{size_type_for(std::max(width, height)), width, height, std::move(bytes)}};
    return call.world.add_photo(sizes, call.request.dc);
}

void attach_media(Call& call, Message& message, const Json& input) {
    if (name_of(input) == "inputMediaPoll")
        return attach_poll(call, message, input);
    message.content["media"] = media_from(call, input);
    if (has(input, "spoiler"))
        message.content["media"]["spoiler"] = true;
}

Json content_from(const Call& call, const Json& fields) {
    const std::string text = fields.value("message", "");
    const int32_t length = utf16_length(text);
    if (length > max_text_length)
        refuse("MESSAGE_TOO_LONG");
    Json entities = fields.value("entities", Json::array());
    // Offsets and lengths are in the same UTF-16 units as `length`. In a text of 5 units, offset 3
    // with length 2 fits and length 3 does not. The 64-bit sums cannot overflow on 32-bit values.
    for (Json& entity : entities) {
        const int64_t offset = entity["offset"];
        const int64_t size = entity["length"];
        if (offset < 0 || size < 1 || offset + size > length)
            refuse("ENTITY_BOUNDS_INVALID");
        // A client names the mentioned user by an input object. The update puts the resolved id in
        // its place and keeps the offset and length.
        if (name_of(entity) == "inputMessageEntityMentionName")
            entity.update(make("messageEntityMentionName", {{"user_id", call.resolve(entity["user_id"])}}));
    }
    return text_content(text, std::move(entities));
}

Json poll_answer_from(const Json& input, const Json& others) {
    std::string option = input.value("option", "");
    // Runs only when no option was sent. Counting starts at the number of earlier answers and goes
    // up until a number is free: beside "0" and "2" it tries "2", finds it taken and settles on
    // "3".
    for (size_t number = others.size(); option.empty(); ++number) {
        const std::string candidate = std::to_string(number);
        if (std::ranges::none_of(others, [&](const Json& other) { return other["option"] == candidate; }))
            option = candidate;
    }
    return make("pollAnswer", {{"text", input.at("text")}, {"option", option}});
}

} // namespace localdc
