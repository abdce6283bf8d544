#pragma once

#include <functional>

/// Tells that the user has touched the keyboard or the mouse. The desktop calls it for every such event.
void report_user_input();

/// While it lives, its function runs on the reporting thread for each `report_user_input`; it must be quick.
class InputHandler {
public:
    explicit InputHandler(std::function<void()> on_input);
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;
    ~InputHandler();

private:
    std::function<void()> m_on_input;
};
