#pragma once

// What the poll window and its deadline and countries windows share.

#include "core/time.h"
#include "gui/kit/window_kit.h"
#include "gui/session/composing.h"
#include "worker/protocol/places.h"
#include "worker/protocol/poll.h"

#include <array>
#include <vector>

class GlyphButton;
class Registry;
class ScrollPane;
class TickBox;

inline constexpr int question_field = 0;
inline constexpr int description_field = 1;
inline constexpr int first_option_field = 2;
inline constexpr int explanation_field = 14;
inline constexpr int field_count = 15;

enum class PollSetting : uint8_t {
    note = 0,
    public_voters = 1,
    multiple_answers = 2,
    allow_adding = 3,
    allow_revoting = 4,
    shuffle = 5,
    quiz = 6,
    subscribers_only = 7,
    limit_by_country = 8,
    countries = 9,
    limit_duration = 10,
    ends = 11,
    hide_results = 12,
};

using CountryCode = FixedText<4>;

struct PollState {
    mui::Window* window = nullptr;
    ScrollPane* page = nullptr;
    ScrollPane* pane = nullptr;
    PanelButton* buttons = nullptr;
    std::array<TextEdit*, field_count> field{};
    std::array<InputGroup*, PollRequest::most_answers> option_group{};
    InputGroup* explanation_group = nullptr;
    std::array<TickBox*, PollRequest::most_answers> tick{};
    std::array<GlyphButton*, field_count> emoji_button{}; ///< Null without emoji pictures.
    ListPanel* question_caption = nullptr;
    ListPanel* options_caption = nullptr;
    ListPanel* hint = nullptr;
    ListPanel* settings = nullptr;
    ListPanel* explanation_caption = nullptr;
    ListPanel* explanation_note = nullptr;

    DialogIndex chat = no_dialog;
    /// From Create until the worker says how the send went; the window sleeps and keeps the poll meanwhile.
    bool sending = false;
    int32_t reply_to = 0; ///< What the poll being sent answers; the reply ends only once the service has the poll.
    int32_t attempt = 0;  ///< Counts the polls begun: each try of one poll goes as the same send.
    /// The question and the options of the last try. When it got no answer the service may have the poll all the
    /// same: once it shows in the chat the window goes, as after a send.
    struct {
        bool unanswered = false;
        std::string question;
        std::vector<std::string> answers;
    } last_try;
    /// Sending silently or at a time, as chosen for the last try: a try after a failure keeps it, unless the send menu
    /// chooses anew.
    SendOptions chosen_options;
    bool is_channel = false;
    bool public_voters = false;
    bool multiple_answers = false;
    bool allow_adding = false;
    bool allow_revoting = false;
    bool shuffle = false;
    bool quiz = false;
    bool subscribers_only = false;
    bool limit_by_country = false;
    bool limit_duration = false;
    bool hide_results = false;
    int32_t duration = seconds_per_day;
    UnixTime deadline = 0; ///< 0 for none.
    uint8_t country_count = 0;
    std::array<CountryCode, PollRequest::most_countries> countries{};

    int32_t visible_options = 1;
    uint32_t correct_mask = 0; ///< Bit i: answer field i is a correct one.
    std::vector<PollSetting> row_ids;
    bool suppress_hook = false; ///< While the window writes a field itself.
    int32_t last_hint = -1;
    int32_t drag_origin = -1;
    int emoji_field = -1; ///< Whose emoji button was pressed.
    /// The field whose picker a click on its own emoji button closed, and when; that click must not open it again.
    int picker_closed_field = -1;
    int64_t picker_closed_at = 0;

    // The deadline and countries windows.
    mui::Window* deadline_window = nullptr;
    TextEdit* date = nullptr;
    TextEdit* clock = nullptr;
    PanelButton* deadline_buttons = nullptr;
    mui::Window* countries_window = nullptr;
    TextEdit* search = nullptr;
    ListPanel* country_list = nullptr;
    PanelButton* country_buttons = nullptr;
    uint8_t chosen_count = 0;
    std::array<CountryCode, PollRequest::most_countries> chosen{};
    std::optional<CountryList> known_countries;
    bool countries_requested = false;
};

PollState& poll_state();

void gui_poll_fill_settings();
void pollwin_close();
std::string gui_poll_end_text();
std::string gui_poll_country_name(const CountryCode& code);

void gui_poll_build_limits();
void gui_poll_close_limits();
void pollwin_open_deadline();
void pollwin_open_countries();
void gui_poll_duration_menu();
void register_poll_limits(Registry& app);

/// Local "DD.MM.YYYY" and "HH:MM" as a deadline after `now` + 59 s and at most 365 days ahead.
std::optional<UnixTime> poll_deadline_from_text(std::string_view date, std::string_view clock, UnixTime now);

/// Whether `name` holds `part`, with the capitals of Latin-1 as small letters.
bool poll_name_contains(std::string_view name, std::string_view part);

/// The steps that the files of the "New poll" window take and call among themselves.
namespace pollwin_parts {

extern PollState poll;

// The question and answer fields
std::string_view text_of(int field);
void refresh_counter(int field);
bool option_filled(int option);
void focus_field(int field);
void refresh_ticks();
void refresh_hint();
void show_options(int32_t count);
void clear_field(int field);
void show_quiz_parts();
void field_changed(int field);
void field_acknowledged(int field);
void backspace_in_empty(int field);
void paste_lines(int at, std::string_view rest);
void click_tick(int option);
void drag_tick(int option, int32_t y);

// Building
void pick_emoji();
void pollwin_build();

// The settings
void click_setting();

// Sending
bool pollwin_send();
void register_poll_sending(Registry& app);

} // namespace pollwin_parts
