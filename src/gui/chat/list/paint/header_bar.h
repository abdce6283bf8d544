#pragma once

// The bars without rows: a list in header mode, and the title row of an info panel's section.

#include "gui/chat/common/report_counter.h"
#include "platform/desktop/rast_port.h"

struct ListState;

void draw_header_bar(const ListState& list, RastPort& port, Rect area);
/// What a click at `x` of the inner box reports.
std::optional<ReportCounter> header_bar_report(const ListState& list, int x);

int title_row_height(const ListState& list);
void draw_title_row(const ListState& list, RastPort& port, Point origin);
std::optional<ReportCounter> title_row_report(const ListState& list, int x);
