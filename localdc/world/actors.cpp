/*
 * Lets some users of the world react by themselves: a person who reads, types and sends a stock
 * answer, and a bot that reports the weather from a fixed table. let_actors_answer picks one by
 * Behaviour and queues steps with World::later, which end in World::post or send_text. Posting can
 * call let_actors_answer again, and its check of the sender's behaviour stops that second round.
 * Texts and button presses both reach weather_bot_answer.
 */
#include "localdc/world/actors.h"

#include "localdc/world/text.h"

namespace localdc {
namespace {

using namespace std::chrono_literals;

constexpr auto reading_time = 400ms;
constexpr auto typing_time = 1600ms;
constexpr auto bot_delay = 200ms;

constexpr std::string_view chatty_answers[] = {
    "Ha, I was just thinking the same 😄",
    "Sounds good to me!",
    "Let me check and get back to you.",
    "Really? Tell me more.",
    "Perfect, see you then 👋",
};

struct Forecast {
    std::string_view day;
    std::string_view outlook;
};

constexpr Forecast forecasts[] = {
    {"Today", "☀️ 19 °C, clear, a light wind from the west"},
    {"Tomorrow", "⛅ 16 °C, clouds from noon"},
    {"Weekend", "🌧 12 °C, showers on Saturday, dry on Sunday"},
};

Json inline_button(std::string_view text, Json type) {
    return make("keyboardInlineButton", {{"text", text}, {"type", std::move(type)}});
}

Json forecast_content(const Forecast& forecast) {
    Json days = Json::array();
    // The data is the day's name, which weather_bot_press hands to weather_bot_answer, so a press
    // finds that day's forecast.
    for (const Forecast& other : forecasts)
        days.push_back(inline_button(other.day, make("inlineButtonTypeCallback", {{"data", other.day}})));
    const Json link = inline_button("Rain radar", make("inlineButtonTypeUrl", {{"url", "https://example.org/radar"}}));
    const Json rows = Json::array({make("keyboardInlineButtonRow", {{"buttons", days}}),
                                   make("keyboardInlineButtonRow", {{"buttons", Json::array({link})}})});
    // Entity lengths count UTF-16 units; the days are plain ASCII, so size() fits, as 5 for Today.
    // The emoji come after the heading and do not shift it.
    const Json heading = make("messageEntityBold", {{"offset", 0}, {"length", forecast.day.size()}});
    Json content =
        text_content(std::string(forecast.day) + "\n" + std::string(forecast.outlook), Json::array({heading}));
    content["reply_markup"] = make("replyInlineMarkup", {{"rows", rows}});
    return content;
}

Json greeting_content() {
    Json days = Json::array();
    for (const Forecast& forecast : forecasts)
        days.push_back(make("keyboardButton", {{"text", forecast.day}, {"type", make("buttonTypeDefault")}}));
    const Json rows = Json::array({make("keyboardButtonRow", {{"buttons", days}})});
    Json content = text_content("Hello! Pick a day below, or send /today, /tomorrow or /weekend.");
    content["reply_markup"] = make("replyKeyboardMarkup", {{"resize", true}, {"rows", rows}});
    return content;
}

void answer_as_person(World& world, Id actor, Id user, MessageKey heard) {
    // Captures ids, not a reference to the user, and looks the actor up when the step runs.
    world.later(reading_time, [&world, actor, user] {
        world.set_online(world.users.at(actor), true);
        world.read_history(actor, user, 0);
        world.set_typing(actor, user);
    });
    // The delay includes the reading time, 2 seconds in all. A message and its answer take two
    // keys, so halving the key steps through the answers: keys 7, 9 and 11 give indexes 3, 4 and
    // 0.
    world.later(reading_time + typing_time, [&world, actor, user, heard] {
        world.send_text(actor, user, chatty_answers[heard / 2 % std::size(chatty_answers)]);
    });
}

void answer_as_bot(World& world, Id bot, Id user, const std::string& text) {
    world.later(bot_delay, [&world, bot, user, text] {
        world.read_history(bot, user, 0);
        world.post({.from = bot, .to = user, .content = weather_bot_answer(text)});
    });
}

} // namespace

// Chats are ruled out first, because users.at throws for an id that is not a user's. Requiring a
// silent sender keeps two actors from answering each other without end.
void let_actors_answer(World& world, const Message& message) {
    if (world.find_chat(message.to) || name_of(message.content) != "message"
        || world.users.at(message.from).behaviour != Behaviour::silent)
        return;
    const Behaviour behaviour = world.users.at(message.to).behaviour;
    if (behaviour == Behaviour::chatty)
        answer_as_person(world, message.to, message.from, message.key);
    if (behaviour == Behaviour::bot)
        answer_as_bot(world, message.to, message.from, message.content.value("message", ""));
}

// The first day in table order wins, so "tomorrow, not today" gives Today. "/weekend" matches
// Weekend, and a text that names no day gets the greeting.
Json weather_bot_answer(std::string_view text) {
    for (const Forecast& forecast : forecasts) {
        if (contains_ignoring_case(text, forecast.day))
            return forecast_content(forecast);
    }
    return greeting_content();
}

void weather_bot_press(World& world, Message& message, std::string_view data) {
    // Replaces the content whole, the old markup included, so the edit fields can only be set
    // afterwards; announce_edit then runs on the finished content.
    message.content = weather_bot_answer(data);
    message.content["edit_date"] = world.now();
    message.content["edit_hide"] = true;
    world.announce_edit(message);
}

} // namespace localdc
