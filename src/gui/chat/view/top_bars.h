#pragma once

#include "base/fixed_text.h"
#include "gui/chat/view/metrics.h"
#include "platform/system/clock.h"

/// The bar of the pinned message, and the banner below it.
class TopBars {
public:
    bool pinned_bar = false;
    bool pinned_multi = false;
    int32_t pinned_count = 0;
    int32_t pinned_index = 0;
    uint32_t pinned_id = 0;
    FixedText<128> pinned_title;
    FixedText<256> pinned_text;
    FixedText<128> top_banner;

    int pinned_height(const ViewMetrics& metrics) const;
    int height(const ViewMetrics& metrics) const;

    /// The parts at the right end that have an action of their own.
    static int pinned_icon_width(const ViewMetrics& metrics);
    static int banner_mark_width(const ViewMetrics& metrics) { return metrics.scale(46); }

    /// Lets the indicator follow `pinned_index`: it slides when nothing else has changed. True while it moves.
    bool advance(const ViewMetrics& metrics);
    /// Ends a slide, and makes the next change a jump.
    void stop() { m_shown_count = 0; }

    void draw(RastPort& port, const ViewMetrics& metrics, Rect area) const;

private:
    /// In pixels of the indicator's column.
    struct IndicatorPlace {
        double segment_top = 0;
        double scroll = 0;
    };

    int count() const { return std::max(pinned_count, 1); }
    double segment_step(int column_height) const;
    IndicatorPlace pin_segments(int column_height) const;
    void draw_pinned_bar(RastPort& port, const ViewMetrics& metrics, Rect bar) const;
    void draw_pin_indicator(RastPort& port, Rect column) const;
    void draw_banner(RastPort& port, const ViewMetrics& metrics, Rect banner) const;

    int32_t m_shown_count = 0;
    int32_t m_shown_index = 0;
    IndicatorPlace m_slide_from;
    IndicatorPlace m_place;
    Duration m_slide_start{};
};
