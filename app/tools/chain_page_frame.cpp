#include "app/tools/chain_page_frame.h"

#include "app/controls/view_parts.h"
#include "app/tools/screen_disposal.h"

#include "app/catalog/family_providers.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/ir/cab_tables.h"

#include <QLayoutItem>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::tools {

namespace {
constexpr double kInsetThreshold = 10;
constexpr double kInsetExtra = 30;
constexpr double kNoInsetSpacing = 80;

QWidget *orEmpty(QWidget *view) {
    return view ? view : new QWidget;
}
} // namespace

double chainPageBottomSpacing(double bottomInset) {
    // A screen that reports no usable inset is laid out like one without an inset, never with a NaN gap.
    if (!std::isfinite(bottomInset)) return kNoInsetSpacing;
    return bottomInset >= kInsetThreshold ? bottomInset + kInsetExtra : kNoInsetSpacing;
}

QWidget *chainPageBottomBar(const ChainPageParts &parts) {
    const double spacing = chainPageBottomSpacing(parts.bottomInset ? parts.bottomInset() : 0.0);
    if (parts.bottomBar) return orEmpty(parts.bottomBar(spacing));
    auto *bar = new QWidget;
    bar->setFixedHeight(controls::wi(spacing));
    return bar;
}

ChainPageFrame::ChainPageFrame(control::Qt40Commands *controller, const control::Qt40StateModel *model,
                               catalog::FamilyTheme *theme, ChainPageParts parts, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_parts(std::move(parts)) {
    // Without them given, the first family's own commands (with their model) and theme are taken from its registry.
    if (!m_controller || !theme) {
        try {
            frame::ServiceRegistry &registry = frame::activeRegistry();
            if (!m_controller) {
                m_controller = control::findQt40Commands(registry);
                m_model = control::modelOf(m_controller.data());
            }
            if (!theme) theme = registry.find<catalog::FamilyTheme>();
        } catch (const frame::LookupError &) {
        }
    }
    m_column = new QWidget;
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    controls::TitledPageConfig config;
    config.body = m_column;
    config.title = title();
    config.showBack = true;
    config.backgroundImage = backPicture();
    m_frame = new controls::TitledPage(config, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_frame);

    if (theme) connect(theme, &catalog::FamilyTheme::changed, this, &ChainPageFrame::rebuild);
    if (m_controller) {
        connect(m_model, &control::FamilyController::presetChanged, this, &ChainPageFrame::onControllerChanged);
        connect(m_model, &control::FamilyController::chainChanged, this, &ChainPageFrame::onControllerChanged);
    }
    rebuild();
    if (m_controller) m_controller->setGlobalSwitch(true);
}

ChainPageFrame::~ChainPageFrame() { disposeGlobalSwitchPage(m_controller.data()); }

QString ChainPageFrame::title() const {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(QStringLiteral("Chain")) : QStringLiteral("Chain");
}

QString ChainPageFrame::backPicture() const {
    return ir::qt40AssetPath(QStringLiteral("plugins/qt_40/assets/image/icon/back_picture.png"));
}

QWidget *ChainPageFrame::buildSelector() {
    m_selectorNumber = m_parts.selectorNumber && m_controller ? std::optional<int>(m_parts.selectorNumber(*m_model))
                                                             : std::nullopt;
    return orEmpty(m_parts.selector ? m_parts.selector() : nullptr);
}

void ChainPageFrame::rebuild() {
    auto *column = static_cast<QVBoxLayout *>(m_column->layout());
    controls::clearLayout(column, false);
    m_header = orEmpty(m_parts.header ? m_parts.header() : nullptr);
    m_selector = buildSelector();
    m_chainView = orEmpty(m_parts.chainView ? m_parts.chainView() : nullptr);
    m_bottomBar = chainPageBottomBar(m_parts);

    column->addSpacing(controls::wi(kTopGap));
    column->addWidget(m_header, 0, Qt::AlignLeft);
    column->addSpacing(controls::wi(kHeaderGap));
    column->addWidget(m_selector);
    column->addWidget(m_chainView);
    column->addSpacing(controls::wi(kBottomGap));
    column->addWidget(m_bottomBar);
    column->addStretch(1); // top-aligned: what is left of the height stays below
    ++m_builds;
}

void ChainPageFrame::onControllerChanged() {
    if (!m_parts.selectorNumber || !m_controller) return;
    const int number = m_parts.selectorNumber(*m_model);
    if (m_selectorNumber == number) return;
    auto *column = static_cast<QVBoxLayout *>(m_column->layout());
    QWidget *fresh = buildSelector();
    if (QWidget *old = m_selector) {
        // The layout hands back the item that held the old widget; it is ours to free.
        delete column->replaceWidget(old, fresh);
        old->deleteLater();
    }
    m_selector = fresh;
}

} // namespace zyvo::tools
