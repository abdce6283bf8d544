#pragma once

#include <string>
#include <string_view>

std::string sys_version_line(std::string_view name, std::string_view version, std::string_view description,
                             std::string_view credit);

std::string sys_detect_os();

/// What `sys_detect_os` gave the first time.
const std::string& sys_os_name();

/// What the service shows other sessions of the account as this computer: its maker and model, else its kind.
const std::string& sys_device_model();

/// Built by the first call; later ones give the same text whatever they pass.
const std::string& sys_user_agent(std::string_view product = {}, std::string_view version = {},
                                  std::string_view build = {});

/// A label without its shortcut mark: "_" is dropped, "__" becomes "_".
std::string sys_strip_shortcut(std::string_view label);
