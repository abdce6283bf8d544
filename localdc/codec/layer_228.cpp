/*
 * Rewrites the buttons of keyboards between the form of layer 228 and the newer one. Both
 * directions share one walk through the whole value, which finds the two kinds of markup at any
 * depth and rebuilds their rows. One table pairs the names, and a button's own fields are told
 * apart from those of its kind by name. A value goes through once: a 228 button has no `type`, so
 * a second pass to 228 would turn it into a plain button.
 */
#include "localdc/codec/layer_228.h"

#include "localdc/codec/schema.h"

#include <algorithm>

namespace localdc {
namespace {

/// A kind of button, at 229 and at 228.
struct Kind {
    std::string_view type;
    std::string_view button;
    bool is_inline;
};

// Read in both directions, so within reply or inline keyboards a name may stand only once on
// either side. `keyboardButton` is there twice, and `is_inline` tells the two apart.
constexpr Kind kinds[] = {
    {"buttonTypeDefault", "keyboardButton", false},
    {"buttonTypeRequestPhone", "keyboardButtonRequestPhone", false},
    {"buttonTypeRequestGeoLocation", "keyboardButtonRequestGeoLocation", false},
    {"buttonTypeRequestPoll", "keyboardButtonRequestPoll", false},
    {"buttonTypeRequestPeer", "keyboardButtonRequestPeer", false},
    {"inputButtonTypeRequestPeer", "inputKeyboardButtonRequestPeer", false},
    {"buttonTypeSimpleWebView", "keyboardButtonSimpleWebView", false},
    {"inlineButtonTypeUrl", "keyboardButtonUrl", true},
    {"inlineButtonTypeUrlAuth", "keyboardButtonUrlAuth", true},
    {"inputInlineButtonTypeUrlAuth", "inputKeyboardButtonUrlAuth", true},
    {"inlineButtonTypeWebView", "keyboardButtonWebView", true},
    {"inlineButtonTypeCallback", "keyboardButtonCallback", true},
    {"inlineButtonTypeGame", "keyboardButtonGame", true},
    {"inlineButtonTypeBuy", "keyboardButtonBuy", true},
    {"inlineButtonTypeSwitchInline", "keyboardButtonSwitchInline", true},
    {"inlineButtonTypeUserProfile", "keyboardButtonUserProfile", true},
    {"inputInlineButtonTypeUserProfile", "inputKeyboardButtonUserProfile", true},
    {"inlineButtonTypeCopy", "keyboardButtonCopy", true},
    // 228 has no button that does nothing: a plain one, which an inline keyboard does not otherwise hold, stands in.
    {"inlineButtonTypeDisabled", "keyboardButton", true},
};

/// What the button itself holds at 229; the rest of a 228 button belongs to its kind.
bool is_button_field(std::string_view field) {
    return field == "_" || field == "style" || field == "text";
}

// Finds the row whose `side` member equals `name`, so `side` sets the direction: `&Kind::type`
// looks up a newer name, `&Kind::button` a 228 one. For `keyboardButton` the answer is
// `buttonTypeDefault` in a reply keyboard and `inlineButtonTypeDisabled` in an inline one.
const Kind& kind_where(std::string_view Kind::*side, std::string_view name, bool is_inline) {
    const auto kind = std::ranges::find_if(
        kinds, [&](const Kind& each) { return each.*side == name && each.is_inline == is_inline; });
    if (kind == std::end(kinds))
        throw CodecError(std::string(name) + " has no form at layer "
                         + std::to_string(side == &Kind::type ? oldest_layer : public_layer) + " in a"
                         + (is_inline ? "n inline" : " reply") + " keyboard");
    return *kind;
}

// Flattens a button: the fields of its kind come first, then its own text and style go on top. A
// button with text "Go" and type `inlineButtonTypeUrl` with a `url` becomes a `keyboardButtonUrl`
// that holds both `url` and `text`. Without a `type` it counts as the plain kind.
Json button_to_228(const Json& button, bool is_inline) {
    const Json type = button.value("type", make(is_inline ? "inlineButtonTypeDisabled" : "buttonTypeDefault"));
    Json older = type;
    older["_"] = kind_where(&Kind::type, name_of(type), is_inline).button;
    for (auto field = button.begin(); field != button.end(); ++field) {
        if (field.key() != "_" && is_button_field(field.key()))
            older[field.key()] = field.value();
    }
    return older;
}

Json button_from_228(const Json& button, bool is_inline) {
    Json newer = make(is_inline ? "keyboardInlineButton" : "keyboardButton");
    Json type = make(kind_where(&Kind::button, name_of(button), is_inline).type);
    for (auto field = button.begin(); field != button.end(); ++field) {
        // Whatever is not the button's own goes to its kind, so a new field of a kind needs no
        // change here, while a new field of the button must join `is_button_field`.
        if (field.key() != "_")
            (is_button_field(field.key()) ? newer : type)[field.key()] = field.value();
    }
    newer["type"] = std::move(type);
    return newer;
}

void convert_rows(Json& markup, bool is_inline, bool to_228) {
    if (!markup.contains("rows"))
        return;
    for (Json& row : markup["rows"]) {
        Json buttons = Json::array();
        for (const Json& button : row.value("buttons", Json::array()))
            buttons.push_back(to_228 ? button_to_228(button, is_inline) : button_from_228(button, is_inline));
        // Rows have a constructor of their own just in newer inline keyboards; in the other three
        // cases they are `keyboardButtonRow`.
        const bool is_inline_row = is_inline && !to_228;
        row = make(is_inline_row ? "keyboardInlineButtonRow" : "keyboardButtonRow", {{"buttons", std::move(buttons)}});
    }
}

void convert(Json& value, bool to_228) {
    if (value.is_array()) {
        for (Json& element : value)
            convert(element, to_228);
        return;
    }
    if (!value.is_object())
        return;
    // Inner values come first, so what lies inside a button is converted before the button is
    // rebuilt around it.
    for (auto& [field, inner] : value.items()) {
        if (inner.is_structured())
            convert(inner, to_228);
    }
    if (name_of(value) == "replyKeyboardMarkup")
        convert_rows(value, false, to_228);
    else if (name_of(value) == "replyInlineMarkup")
        convert_rows(value, true, to_228);
}

} // namespace

Json to_layer_228(Json value) {
    convert(value, true);
    return value;
}

Json from_layer_228(Json value) {
    convert(value, false);
    return value;
}

} // namespace localdc
