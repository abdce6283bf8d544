#pragma once

class LoginLayout;
struct RastPort;

/// Draws everything of the current page but its fields.
void paint_login_page(RastPort& port, const LoginLayout& layout);
