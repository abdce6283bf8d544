#pragma once

// The auto-delete periods: as text, the choices of the Auto-Delete Messages window, and the steps of a custom period.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ChatListRow;

/// 1 to 6 days, 1 to 3 weeks, 1 to 6 months of 31 days, and a year.
inline constexpr std::array<int32_t, 16> ttl_steps = {
    86'400,    172'800,   259'200,   345'600,   432'000,    518'400,    604'800,    1'209'600,
    1'814'400, 2'678'400, 5'356'800, 8'035'200, 10'713'600, 13'392'000, 16'070'400, 31'536'000,
};

/// "3 days", "1 month"
std::string gui_ttl_period_text(int32_t seconds);
/// "1 week 3 days"
std::string gui_ttl_long_text(int32_t seconds);
/// "New messages in this chat will be automatically deleted after 1 week." in the message view.
void gui_ttl_notice_show(const ChatListRow& chat);
/// Writes "auto-delete after 1 week" or "auto-delete disabled" as the row's second line.
void gui_ttl_status_text(ChatListRow& row);

/// Off, a day, a week, a month and the current period where it is none of them. A custom period chosen before stays
/// while the new one is a usual one.
void gui_ttl_choices_build(int32_t current);
const std::vector<int32_t>& gui_ttl_choices();
/// The step nearest to a period; halfway goes up.
int32_t gui_ttl_nearest_index(int32_t seconds);

void gui_ttl_settings_fill();
/// Makes a period other than "Off" the default, asking first when auto-delete was off. False when the user declined.
bool gui_default_ttl_apply(int32_t seconds);
