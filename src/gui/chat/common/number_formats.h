#pragma once

#include <cstdint>
#include <string>

struct CVChatMsg;

/// "9999", "12.3K", "1M"
std::string format_count(int32_t count);

/// "1023 B", "1.5 KB", "100 MB", with the user's decimal point.
std::string format_size(uint32_t bytes);

/// "3:07"
std::string format_minutes(uint32_t seconds);

/// "42 %"
std::string format_download_percent(const CVChatMsg& message);
/// That, or that the download waits for the service while the part it has asked for is late.
std::string format_download_progress(const CVChatMsg& message);

/// The duration of an audio file, with the position while it plays, or with its size before it is downloaded.
std::string format_media_info(const CVChatMsg& message);
