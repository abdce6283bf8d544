#pragma once

#include "gui/draw/themed.h"

/// One of everything that the drawing layer can draw, laid out like a chat.
class Scene : public ThemedArea {
public:
    /// Puts the pictures that the scene shows into the image cache, and loads the wallpaper and the emoji.
    static void prepare();

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;

private:
    /// From designed sizes to window coordinates.
    Rect place(Rect designed) const;
    Point place(Point designed) const;

    void draw_chat_rows(RastPort& port) const;
    void draw_messages(RastPort& port) const;
    void draw_gifts(RastPort& port) const;
};
