#pragma once

// The drawn parts of the window about the translation service: its header with the logo, an icon beside a feature,
// and a thin line between the parts.

#include "artwork/icon_names.h"
#include "base/fixed_text.h"
#include "gui/draw/themed.h"
#include "platform/picture_file/argb_image.h"

enum class TranslateInfoKind : int32_t { header = 0, icon = 1, separator = 2 };

inline constexpr mui::Attribute<TranslateInfoKind> MUIA_TranslateInfo_Kind{0xC3561101};
inline constexpr mui::Attribute<Icon> MUIA_TranslateInfo_Icon{0xC3561102};
/// Of the header: "\x01" switches between the plain and the emphasised parts.
inline constexpr mui::Attribute<std::string_view> MUIA_TranslateInfo_Text{0xC3561103};

class TranslateInfo : public ThemedArea {
public:
    TranslateInfo() = default;

    void dispatch(mui::Request& request) override;

protected:
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void draw(mui::DrawKind kind) override;

private:
    /// The header's lines at this width; kept until the width changes.
    const std::vector<std::string>& lines(int width);
    int header_height(int width);
    void draw_header(RastPort& port, Rect area);
    void paint_backdrop(Rect area);

    TranslateInfoKind m_kind = TranslateInfoKind::header;
    Icon m_icon = Icon::none;
    FixedText<512> m_text;
    std::optional<int> m_wrap_width;
    std::vector<std::string> m_lines;
    ArgbImage m_backdrop; ///< The gradient, kept while the size stays.
    int m_asked_height = 0;
    bool m_relayout_pending = false;
};
