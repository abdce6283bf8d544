#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// An amount in a currency's smallest unit as program text, written the way that currency is: 123456 "USD" is
/// "$1,234.56". An unknown ISO 4217 code stands before the amount, which then has two decimals. Any thread.
std::string pay_format_price(int64_t amount, std::string_view currency_code);
