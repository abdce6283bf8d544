#pragma once

#include "platform/host/surface.h"

#include <optional>
#include <string>
#include <string_view>

/// Where and how a text appears on the screen.
struct FoundText {
    Rect box; ///< In screen coordinates, cut to what is visible.
    uint32_t color = 0;
    bool bold = false;
};

/// The text on a picture, read as a person would: runs that follow each other closely on one line are one phrase. The
/// program draws Latin-1; a text to look for may be Latin-1 too, or UTF-8 as a test's source spells it.
class ScreenText {
public:
    /// The Latin-1 spelling of a text to look for.
    static std::string spelling(std::string_view text);

    explicit ScreenText(const host::Surface& picture) : ScreenText(picture, picture.bounds()) {}
    /// Reads only what is in `area`.
    ScreenText(const host::Surface& picture, Rect area);

    /// One phrase per line, top to bottom and left to right.
    std::string all() const;
    /// Prefers a phrase that is exactly `text` to one that contains it, and then what was drawn last or lies in front.
    std::optional<FoundText> find(std::string_view text) const;
    int count(std::string_view text) const;

private:
    struct Letter {
        FoundText look;
        size_t drawing_order = 0;
    };
    struct Phrase {
        std::string text;
        std::vector<Letter> letters;
        Rect last_run;
    };

    void append(const host::DrawnText& run, size_t drawing_order);

    std::vector<Phrase> m_phrases;
};
