#pragma once

#include "app/catalog/stomp_catalog_source.h"
#include "app/catalog/stomp_models.h"

namespace zyvo::catalog {

// Device model number of a block to its position in the block's list (never below 0).
int modelListPosition(const BlockModelSet &set, std::optional<EffectBlockType> type = std::nullopt);
// True when the mod block is in its second bank (the EQ part of the ZVK-5M list).
bool isModSecondBank(const StompCatalogSource *source);
// The set's models that the connected device can use, in list order.
QList<StompEffectModel> availableModels(const BlockModelSet &set);
// The set's model at the current position among the available models; none when out of range.
std::optional<StompEffectModel> currentModelEntryStomp(const BlockModelSet &set);
std::optional<QString> currentModelEntry(const BlockModelSet &set);

// The header codes of a user amp slot that choose its knob list.
struct UserAmpHeaderCodes {
    int type = 0;
    int imageType = 0;
    int preAmpEQ = 0;
    int powerAmpEQ = 0;
    int stompBoxEQ = 0;
};
// Knobs of a loaded user model, sorted by index.
QList<StompModelParam> userAmpModelParams(const UserAmpHeaderCodes &header);

} // namespace zyvo::catalog
