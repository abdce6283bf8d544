#pragma once

// A grid of custom emoji to choose one from, inside a requester: a click marks one, and the requester's button
// takes it. The first entry may stand for "none", which shows as a crossed-out circle.

#include "gui/draw/themed.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string_view>
#include <vector>

class EmojiGrid : public ThemedArea {
public:
    /// `report`, if any, hears each choice.
    EmojiGrid(std::vector<PictureKey> emoji, int chosen, bool first_is_none, Rgb tint, bool tinted, int* report);

    int chosen() const { return m_chosen; }

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    Rect cell(int index) const;
    int columns() const;

    std::vector<PictureKey> m_emoji;
    int m_chosen = -1;
    bool m_first_is_none = false;
    Rgb m_tint = 0;
    bool m_tinted = false;
    int* m_report = nullptr;
};

/// Asks for one of the emoji over `over`; the index chosen, or nothing.
std::optional<int> colorwin_choose_emoji(mui::Window* over, std::string_view title, std::vector<PictureKey> emoji,
                                         int current, bool first_is_none, std::optional<Rgb> tint);
