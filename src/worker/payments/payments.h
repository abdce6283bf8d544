#pragma once

#include <cstdint>

struct TlUniqueStarGift;
class WorkerRegistry;

/// Among the collectibles of the last few lists; null for any other.
const TlUniqueStarGift* wk_pay_find_gift(uint64_t id);

void register_gifts(WorkerRegistry& registry);
void register_gift_purchase(WorkerRegistry& registry);
void register_card_payment(WorkerRegistry& registry);
