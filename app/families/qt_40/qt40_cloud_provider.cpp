/*
 * Turns the stored data of a shared preset into something to show: a path for the amp picture and
 * a widget that draws the chain as coloured tiles. Both work from plain texts, comparing model
 * names and slot labels with the catalogue, so a slot text that matches no label gets no tile. The
 * provider keeps no state between calls. Registration hands one shared instance to the cloud side
 * under the product code.
 */
#include "app/families/qt_40/qt40_cloud_provider.h"

#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"
#include "app/control/product_descriptors.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_chain_strip.h"

#include <QFile>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QLabel>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

namespace {

// The block kind of a slot text ("AMP1", "CAB2", "empty1"): the label without its path number.
catalog::Qt40BlockType kindOfSlotText(const QString &text) {
    // Digits are chopped from the end and the rest must match a label exactly, case included:
    // "AMP1" is looked up as "AMP". A text without a match gives none, which chainView skips.
    QString label = text;
    while (!label.isEmpty() && label.back().isDigit()) label.chop(1);
    for (catalog::Qt40BlockType type : catalog::allQt40BlockTypes())
        if (catalog::qt40BlockLabel(type) == label) return type;
    return catalog::Qt40BlockType::none;
}

// The resource a picture loads from: the named file, or our drawing of the same name.
QString loadablePath(const QString &path) {
    const QString resource = controls::assetResourcePath(path);
    if (QFile::exists(resource)) return resource;
    // The pattern is tied to the end of the name: "x.png" becomes "x.svg", while a path with
    // another ending comes back unchanged.
    QString svg = resource;
    svg.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral(".svg"));
    return svg;
}

} // namespace

std::optional<QString> Qt40CloudProvider::ampPicture(const cloud::PresetAmpModel &amp, const QString &name) {
    std::optional<QString> path = amp.imagePath;
    if (!path || path->isEmpty()) {
        // The loop has no break, so of several models with this name and an icon the last one
        // decides.
        for (const catalog::EffectModel &model : catalog::qt40AmpModels())
            if (model.name == name && model.icon) path = model.icon;
    }
    // A stored path whose asset is missing does not go back to the catalogue's icon; it falls
    // through to the family drawing or to no picture.
    if (path && !path->isEmpty() && controls::assetExists(*path)) return loadablePath(*path);
    // A known amplifier without a picture of its own shows the family's amp drawing.
    bool known = amp.type.has_value();
    for (const catalog::EffectModel &model : catalog::qt40AmpModels()) known = known || model.name == name;
    if (!known) return std::nullopt;
    return loadablePath(QStringLiteral("assets/cloud/scene_amp.png"));
}

// The widget is made without a parent, so the caller takes it over; its labels and layouts go with
// it.
QWidget *Qt40CloudProvider::chainView(const cloud::PresetChainLinkModel &chain) {
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("qt40SceneChain"));
    view->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(controls::wi(40), controls::wi(30), controls::wi(40), controls::wi(30));
    col->setSpacing(controls::wi(24));
    QString layout = QStringLiteral("Serial");
    if (chain.chainType == frame::PresetChainLinkType::parallel) layout = QStringLiteral("Parallel");
    if (chain.chainType == frame::PresetChainLinkType::parallelMix) layout = QStringLiteral("Parallel mix");
    auto *kind = new QLabel(layout, view);
    kind->setObjectName(QStringLiteral("chainLayout"));
    kind->setStyleSheet(QStringLiteral("color:#F0F0F0;font-weight:bold;font-size:%1px;background:transparent;").arg(qMax(8, controls::sp(36))));
    col->addWidget(kind);
    auto *row = new QHBoxLayout;
    row->setSpacing(controls::wi(16));
    for (const QString &slot : chain.list) {
        const catalog::Qt40BlockType type = kindOfSlotText(slot);
        // Empty places and the layout's own tiles are not effects of the scene.
        if (type == catalog::Qt40BlockType::empty || type == catalog::Qt40BlockType::none) continue;
        auto *tile = new QLabel(slot, view);
        tile->setObjectName(QStringLiteral("chainTile"));
        tile->setAlignment(Qt::AlignCenter);
        tile->setFixedSize(controls::wi(150), controls::wi(150));
        // The colour comes from the chain strip's own function, so a block kind looks the same
        // here as in the editor.
        tile->setStyleSheet(QStringLiteral("background:%1;color:#111111;font-weight:bold;border-radius:%2px;font-size:%3px;")
                                .arg(chainTileColour(type).name())
                                .arg(controls::wi(20))
                                .arg(qMax(8, controls::sp(34))));
        row->addWidget(tile);
    }
    row->addStretch(1);
    col->addLayout(row);
    return view;
}

void registerQt40CloudProvider() {
    // The initialiser runs on the first call and not again, so the descriptor must have its
    // definition by then: with an empty code nothing is registered, and later calls do not retry.
    static const bool registered = [] {
        const QString code = control::qt40Descriptor().definition ? control::qt40Descriptor().definition->code : QString();
        if (!code.isEmpty()) cloud::setFamilyCloudProvider(code, std::make_shared<Qt40CloudProvider>());
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace zyvo::families::qt40
