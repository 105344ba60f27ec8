#pragma once

#include "app/frame/enums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zyvo::catalog {

// Routing kind of a shared scene: the app's preset chain-link enum (codes 0, 1, 2 and -1 for unknown,
// stored in shared presets; keep them stable).
using ChainRoutingKind = frame::PresetChainLinkType;
int chainRoutingKindCode(ChainRoutingKind kind);
// The first kind whose code as decimal text equals the text; unknown when none does ("null" included).
ChainRoutingKind chainRoutingKindFromText(const QString &text);
// Device routing value 0, 1, 2 to its kind; none for any other value.
std::optional<ChainRoutingKind> chainRoutingKindForDevice(int layoutMode);

// The readable chain of one shared scene.
struct SceneChain {
    std::optional<ChainRoutingKind> routing;
    // One label per chain slot (display name followed by the routing path number plus one).
    QStringList slotLabels;
    // One list of preset bytes per chain slot.
    QList<QList<int>> blockData;

    bool operator==(const SceneChain &) const = default;
};

// The amp a shared scene uses.
struct SceneAmpInfo {
    QString name;
    std::optional<QString> type;
    std::optional<QString> imagePath;

    bool operator==(const SceneAmpInfo &) const = default;
};

// {"chainType": "<code>" or "null", "list": [...], "effectDataList": [[...]]}, compact, in that key order.
QString chainToJsonText(const SceneChain &chain);
// None with a message for a format error; a missing or non-array "effectDataList" is empty block data.
std::optional<SceneChain> sceneChainFromJsonText(const QString &text, QString *error = nullptr);
// {"name": ..., "type": ... or null, "imagePath": ... or null}.
QString chainItemToJsonText(const SceneAmpInfo &info);
// None for the empty text (a scene without amp) and for a format error (with a message).
std::optional<SceneAmpInfo> sceneAmpInfoFromJsonText(const QString &text, QString *error = nullptr);

// The double-encoded lists of the shared-preset description: "chainLink" is the JSON text of an array of
// scene-chain JSON texts, "ampList" the JSON text of an array of amp-info JSON texts (empty text: no amp).
QString chainLinkToJsonText(const QList<SceneChain> &chains);
std::optional<QList<SceneChain>> chainLinkFromJsonText(const QString &text, QString *error = nullptr);
QString ampListToJsonText(const QList<std::optional<SceneAmpInfo>> &amps);
std::optional<QList<std::optional<SceneAmpInfo>>> ampListFromJsonText(const QString &text, QString *error = nullptr);

} // namespace zyvo::catalog
