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

} // namespace mui
