#include "app/shell/upload_preset_picker.h"

#include "app/cloud/upload_content_reader.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/tagged_dialog.h"
#include "app/frame/l10n.h"
#include "app/tools/preset_selection_export_host.h"
#include "app/tools/preset_selection_page.h"

#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace zyvo::shell {

namespace {

// The dialog's own panel: the selection page draws on a dark, opaque ground.
class PickPanel : public controls::TaggedDialogView {
public:
    using controls::TaggedDialogView::TaggedDialogView;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(QColor(16, 16, 18));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace

QCoro::Task<QVariant> pickUploadPreset(QPointer<control::Qt40Commands> controller, QString confirmText) {
    if (!controller) co_return QVariant();
    auto *view = new PickPanel(kUploadPresetPickTag);
    view->setObjectName(kUploadPresetPickTag);
    auto host = std::make_shared<tools::Qt40PresetExportHost>(controller.data());
    tools::PresetSelectionHooks hooks;
    hooks.chooseFor = view;
    hooks.confirmText = confirmText;
    // The upload shares one preset: a tap moves the choice from the current preset to another.
    hooks.singleChoice = true;
    // Not the export page's title: nothing is exported here.
    hooks.title = frame::l10nOf().text(QStringLiteral("Choose the preset to share"));
    auto *page = new tools::PresetSelectionPage(control::modelOf(controller.data()), *host, hooks, view);
    // The host the page checks readiness with lives as long as the page.
    QObject::connect(page, &QObject::destroyed, [host]() mutable { host.reset(); });
    auto *fill = new QVBoxLayout(view);
    fill->setContentsMargins(12, 12, 12, 12);
    fill->addWidget(page);
    if (const std::optional<int> current = controller->model().presetNumber14(); current && *current >= 0 && *current < page->rowCount())
        page->tapRow(*current);
    QWidget *layer = controls::DialogLayer::instance().host();
    const QSize area = layer ? layer->size() : QSize(1400, 1000);
    view->setFixedSize(qMin(900, area.width() * 9 / 10), qMax(360, area.height() * 85 / 100));
    controls::DialogOptions options;
    options.tag = kUploadPresetPickTag;
    options.maskColour = QColor(0, 0, 0, 150);
    options.keepSingle = true;
    auto future = controls::showTaggedDialog(view, options);
    co_return co_await controls::waitDialog(future);
}

void installUploadPresetPicker() {
    cloud::setUploadPresetPicker([](control::Qt40Commands *controller, QString confirmText) {
        return pickUploadPreset(QPointer<control::Qt40Commands>(controller), std::move(confirmText));
    });
}

} // namespace zyvo::shell
