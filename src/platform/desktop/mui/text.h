#pragma once

#include "platform/desktop/mui/area.h"

/// Latin-1; line feeds separate lines.
inline constexpr mui::Attribute<std::string_view> MUIA_Text_Contents{0x8000'0601};

namespace mui {

/// A few lines of plain text.
class Text : public Area {
public:
    void dispatch(Request& request) override;

protected:
    void ask_min_max(MinMax& size) override;
    void draw(DrawKind kind) override;

private:
    std::vector<std::string_view> lines() const;

    std::string m_contents;
};

/// A push button whose label is its `MUIA_Text_Contents`, as wide as the label needs.
class Button : public Area {
public:
    Button();
    void dispatch(Request& request) override;

protected:
    void ask_min_max(MinMax& size) override;
    void draw(DrawKind kind) override;

private:
    std::string m_label;
};

} // namespace mui
