#pragma once

#include "gui/draw/themed.h"
#include "platform/desktop/mui/balance.h"

/// A draggable divider between two columns: a hairline in the theme's colours.
class BalanceBar : public Themed<mui::Balance> {
protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
};
