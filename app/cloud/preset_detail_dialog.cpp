/*
 * Builds and shows the detail dialog of one shared preset. The whole body is thrown away and built
 * again by rebuild(), which reads what to show from PresetDetailState; it runs in the constructor,
 * on the state's changed signal, and after a like, send or import. The work on the preset is done
 * by the card actions passed in: taps start small coroutines that call them and hold the dialog by
 * QPointer, since it can be gone when they resume. showDetail() puts state and dialog under one
 * holder widget and starts loading, and showPresetDetailDialog() waits for the dialog to close.
 */
#include "app/cloud/preset_detail_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/app_dialogs.h"
#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/family_cloud_provider.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/loading_view.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/controls/fitting_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// A label that runs an action when released over it.
class TapLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May be left empty, as for a scene picture without a chain; a release then does nothing.
    std::function<void()> onTap;

protected:
    // The position is in the label's own coordinates, so a press that is dragged outside before
    // the release does not count as a tap.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

TapLabel *tapLabel(const QString &t, const QColor &colour, double size, bool bold, QWidget *parent) {
    auto *l = new TapLabel(t, parent);
    QFont f = l->font();
    // Qt accepts only pixel sizes above zero, so a size that scales down to 0 becomes 1.
    f.setPixelSize(qMax(1, controls::sp(size)));
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    controls::ClickRegion::attach(l);
    return l;
}

// Scenes count from 1 here, as in "Scene 1", while the model's lists count from 0.
QString sceneTitle(int n) { return l10n("Scene") + QLatin1Char(' ') + QString::number(n); }

} // namespace

CloudPresetDetailDialog::CloudPresetDetailDialog(PresetDetailState &state, CloudCardActions actions, QWidget *parent)
    : QWidget(parent), m_state(&state), m_actions(std::move(actions)) {
    // A plain QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(kPresetDetailDialogTag);
    // The selector matches by object name, so its text and kPresetDetailDialogTag have to stay the
    // same for the background and rounded corners to apply.
    setStyleSheet(QStringLiteral("#ZyvoCloudPresetDetail { background: #1e1e1e; border-radius: 12px; }"));
    setFixedWidth(controls::wi(2616));
    setMinimumHeight(controls::wi(1800));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // An empty first body, so that rebuild() has a widget in the layout to replace.
    m_body = new QWidget(this);
    column->addWidget(m_body);
    connect(&state, &PresetDetailState::changed, this, &CloudPresetDetailDialog::rebuild);
    rebuild();
}

QString CloudPresetDetailDialog::authorText() const { return m_author ? m_author->text() : QString(); }
QString CloudPresetDetailDialog::badgeText() const { return m_badge ? m_badge->text() : QString(); }
QStringList CloudPresetDetailDialog::chipTexts() const { return m_chips; }
QStringList CloudPresetDetailDialog::sceneCaptions() const { return m_captions; }

// Replaces the body with a new one for the current state. Everything kept from the old body is
// reset before the new parts are made, because sceneArea() and actionRow() fill in these members
// only for the parts they create.
void CloudPresetDetailDialog::rebuild() {
    if (!m_state) return;
    const CloudPreset &preset = *m_state->preset();
    auto *old = m_body;
    m_body = new QWidget(this);
    // The layout hands back the item that held the old widget; it is ours to free.
    delete layout()->replaceWidget(old, m_body);
    // The call may come from a tap on a control inside the old body, so that control must live
    // until its handler has returned. The old body is hidden at once because it stays a child of
    // the dialog until the event loop deletes it.
    old->hide();
    old->deleteLater();
    m_author = nullptr;
    m_badge = nullptr;
    // The shows...() methods answer by testing these pointers for null, so one left over from the
    // last build would report a part that is no longer there.
    m_ring = m_retry = m_delete = m_send = m_load = nullptr;
    m_chips.clear();
    m_captions.clear();

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, controls::wi(60));
    column->setSpacing(0);
    // 1. Title bar.
    auto *title = controls::scaledLabel(l10n("Tone details"), Qt::white, 36, true, m_body);
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(controls::wi(98));
    title->setAutoFillBackground(true);
    QPalette tp = title->palette();
    tp.setColor(QPalette::Window, QColor(255, 255, 255, 26));
    title->setPalette(tp);
    column->addWidget(title);
    // 2. Author row.
    auto *author = new QWidget(m_body);
    author->setFixedHeight(controls::wi(320));
    auto *row = new QHBoxLayout(author);
    row->setContentsMargins(controls::wi(160), 0, controls::wi(80), 0);
    auto *avatar = new QLabel(author);
    avatar->setPixmap(controls::assetPixmap(QStringLiteral("assets/login/head_portrait.svg"),
                                            QSize(controls::wi(212), controls::wi(212))));
    row->addWidget(avatar);
    row->addSpacing(controls::wi(60));
    // A preset without a user name shows "--", and so does one without a name further down.
    m_author = controls::scaledLabel(preset.userName.value_or(QStringLiteral("--")), Qt::white, 108, true, author);
    row->addWidget(m_author, 1);
    row->addSpacing(controls::wi(60));
    auto *like = new CardIconButton(isPresetLiked(preset) ? QStringLiteral("assets/cloud/praise_2.svg")
                                                          : QStringLiteral("assets/cloud/praise_1.svg"),
                                    QSize(controls::wi(90), controls::wi(90)), author);
    // Only the icon of a preset that is not liked is tinted, with white at 77 of 255, so it looks
    // dimmed.
    if (!isPresetLiked(preset)) like->setTint(QColor(255, 255, 255, 77));
    QPointer<CloudPresetDetailDialog> self(this);
    like->onTap = [self] {
        if (!self || !self->m_actions.toggleLike) return;
        // The pointer is a parameter and not a capture: parameters are copied into the coroutine
        // frame, while captures would die with this temporary lambda at the end of the statement.
        // The returned task is dropped, and a QCoro task keeps running without its handle.
        [](QPointer<CloudPresetDetailDialog> dialog) -> QCoro::Task<void> {
            auto toggle = dialog->m_actions.toggleLike(dialog->m_state->preset());
            const bool ok = co_await toggle;
            // The dialog may have been closed during the wait, so the pointer is tested again. The
            // rebuild picks the icon anew from the preset; a failed toggle leaves the view as it
            // is.
            if (ok && dialog) dialog->rebuild();
        }(self);
    };
    row->addWidget(like);
    column->addWidget(author);
    // 3. Divider.
    auto *divider = new QWidget(m_body);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, QColor(0x66, 0x66, 0x66, 153));
    divider->setPalette(dp);
    column->addWidget(divider);
    column->addSpacing(controls::wi(46));
    // 4. Body: picture column and information column.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(controls::wi(80), 0, controls::wi(60), 0);
    auto *picture = new QLabel(m_body);
    picture->setFixedSize(controls::wi(210), controls::wi(210));
    picture->setPixmap(controls::assetPixmap(QStringLiteral("assets/cloud/cloud_head_portrait_1.svg"), picture->size()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    if (const auto badge = m_state->firmwareBadgeText()) {
        m_badge = controls::scaledLabel(*badge, QColor(0xFF, 0xBF, 0x26), 22, false, picture);
        m_badge->setAutoFillBackground(true);
        QPalette bp = m_badge->palette();
        bp.setColor(QPalette::Window, QColor(0, 0, 0, 140));
        m_badge->setPalette(bp);
        m_badge->setContentsMargins(controls::wi(10), controls::wi(2), controls::wi(10), controls::wi(2));
        // The badge lies over the picture without a layout, so it has to be sized and placed by
        // hand, in the top left corner.
        m_badge->adjustSize();
        m_badge->move(0, 0);
    }
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addSpacing(controls::wi(30));
    auto *info = new QVBoxLayout;
    auto *name = controls::scaledLabel(preset.name.value_or(QStringLiteral("--")), Qt::white, 54, true, m_body);
    name->setWordWrap(true);
    info->addWidget(name);
    info->addWidget(controls::scaledLabel(presetDateText(preset.ctime), QColor(0x99, 0x99, 0x99), 30, false, m_body));
    info->addSpacing(controls::wi(20));
    // A long description folds to two lines with "more"; "less" folds it again.
    controls::ExpandableTextConfig fold;
    fold.text = preset.describe.value_or(QString());
    fold.style = controls::TextStyle{QColor(0x77, 0x77, 0x77), double(std::max(1, controls::sp(36))), 400};
    fold.moreLabel = l10n("more");
    fold.lessLabel = l10n("less");
    fold.trimMode = controls::TrimMode::line;
    fold.trimLines = 2;
    m_description = new controls::ExpandableText(fold, m_body);
    m_description->setObjectName(QStringLiteral("presetDescription"));
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    info->addWidget(m_description);
    if (m_state->showsTagRow()) {
        info->addSpacing(controls::wi(20));
        auto *tags = new QHBoxLayout;
        // The index only selects the colour; the text is shown and also kept for chipTexts().
        for (const auto &[index, text] : m_state->tagChips()) {
            const QColor colour = presetTagColour(index);
            auto *chip = controls::scaledLabel(text, colour, 60, false, m_body);
            // Each arg() fills the lowest marker left: %1 the colour, %2 the radius, %3 the
            // vertical padding and %4 the horizontal padding.
            chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: %2px; padding: %3px %4px;")
                                    .arg(colour.name())
                                    .arg(controls::wi(32))
                                    .arg(controls::wi(16))
                                    .arg(controls::wi(32)));
            tags->addWidget(chip);
            m_chips << text;
        }
        tags->addStretch(1);
        info->addLayout(tags);
    }
    info->addSpacing(controls::wi(40));
    info->addWidget(sceneArea(m_body));
    info->addSpacing(controls::wi(50));
    info->addWidget(actionRow(m_body));
    body->addLayout(info, 1);
    column->addLayout(body);
    column->addStretch(1);
}

// Makes one of three views: a spinner while the state is busy, a failure text with a retry link
// when there is no detail, or one column per scene. Busy is tested first, so a detail still being
// loaded is not shown as failed. The caller must have checked m_state.
QWidget *CloudPresetDetailDialog::sceneArea(QWidget *parent) {
    auto *area = new QWidget(parent);
    area->setMinimumHeight(controls::wi(200));
    area->setMaximumHeight(controls::wi(800));
    auto *box = new QVBoxLayout(area);
    if (m_state->busy()) {
        m_ring = new controls::LoadingSpinner(Qt::white, controls::w(60), area);
        box->addWidget(m_ring, 0, Qt::AlignCenter);
        return area;
    }
    if (!m_state->detail()) {
        box->addWidget(controls::scaledLabel(l10n("Load failed"), Qt::white, 88, false, area), 0, Qt::AlignHCenter);
        auto *retry = tapLabel(l10n("Retry"), QColor(0x6F, 0xF5, 0xF0), 30, true, area);
        QFont f = retry->font();
        f.setUnderline(true);
        retry->setFont(f);
        // Retry needs the state and not the dialog, so it holds the state alone; a tap after the
        // state is gone does nothing.
        QPointer<PresetDetailState> state(m_state);
        retry->onTap = [state] {
            if (state) state->loadPresetDetailModel();
        };
        m_retry = retry;
        box->addWidget(retry, 0, Qt::AlignHCenter);
        return area;
    }
    auto *scenes = new QHBoxLayout;
    scenes->setSpacing(controls::wi(50));
    for (int n = 1; n <= m_state->sceneColumnCount(); ++n) {
        auto *sceneColumn = new QVBoxLayout;
        sceneColumn->addWidget(controls::scaledLabel(sceneTitle(n), Qt::white, 80, true, area));
        sceneColumn->addSpacing(controls::wi(40));
        // Made without text; it becomes clickable below only if the scene has a chain.
        auto *amp = new TapLabel(area);
        amp->setObjectName(QStringLiteral("scenePicture%1").arg(n));
        amp->setFixedSize(controls::wi(200), controls::wi(150));
        amp->setAlignment(Qt::AlignCenter);
        const PresetDetailModel &detail = *m_state->detail();
        const std::optional<QString> model = m_state->preset() ? m_state->preset()->model : std::nullopt;
        // The column count can exceed the list: with two entries, column 3 gets an empty entry
        // instead of a read past the end.
        const PresetAmpEntry entry = n <= detail.ampList.size() ? detail.ampList[n - 1] : PresetAmpEntry{};
        if (const auto picture = ampPictureFor(entry, model)) {
            const QPixmap pixmap(*picture);
            // A picture that can't be loaded leaves the label blank, but its path is still
            // recorded in the property below.
            if (!pixmap.isNull())
                amp->setPixmap(pixmap.scaled(amp->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            amp->setProperty("picturePath", *picture);
        }
        // The chain list is checked on its own, since its length may differ from that of the
        // amplifiers.
        if (n <= detail.chainLink.size()) {
            const PresetChainLinkModel chain = detail.chainLink[n - 1];
            // For a preset named "Lead", the second scene gives "Lead:S2".
            const QString title = detail.presetName + QStringLiteral(":S") + QString::number(n);
            controls::ClickRegion::attach(amp);
            // Captured by value, so the tap doesn't depend on a detail that a later load may have
            // replaced.
            amp->onTap = [chain, model, title] { showSceneChainDialog(chain, model, title); };
        }
        sceneColumn->addWidget(amp);
        sceneColumn->addSpacing(controls::wi(40));
        const QString caption = m_state->ampCaption(n);
        auto *captionLabel = controls::scaledLabel(caption, QColor(0x99, 0x99, 0x99), 60, false, area);
        sceneColumn->addWidget(captionLabel);
        m_captions << caption;
        scenes->addLayout(sceneColumn);
    }
    scenes->addStretch(1);
    box->addLayout(scenes);
    return area;
}

// Builds the row of actions: delete and edit for the owner, sending if the connected device can
// take the preset, and loading in every case. Like sceneArea(), it relies on rebuild() having
// checked m_state and reset the control pointers.
QWidget *CloudPresetDetailDialog::actionRow(QWidget *parent) {
    auto *rowWidget = new QWidget(parent);
    auto *row = new QHBoxLayout(rowWidget);
    row->addStretch(1);
    const CloudPresetPtr preset = m_state->preset();
    CloudLibraryController *library = m_state->library();
    // Owner actions need the own list, a signed-in user and matching ids. The preset's id is
    // tested before the comparison, so a preset without one is never taken as owned.
    const bool owner = m_state->ownList() && library && library->signedIn() && preset->userId &&
                       library->signedInUserId() == preset->userId;
    QPointer<CloudPresetDetailDialog> self(this);
    if (owner) {
        auto *remove = new CardIconButton(QStringLiteral("assets/cloud/icon_delete.svg"),
                                          QSize(controls::wi(90), controls::wi(90)), rowWidget);
        remove->onTap = [self] {
            if (!self || !self->m_actions.deletePreset) return;
            [](QPointer<CloudPresetDetailDialog> dialog) -> QCoro::Task<void> {
                auto run = dialog->m_actions.deletePreset(dialog->m_state->preset());
                const bool deleted = co_await run;
                // Closes only after a successful delete; otherwise the dialog stays open with the
                // preset still shown.
                if (deleted && dialog) emit dialog->closeRequested();
            }(self);
        };
        m_delete = remove;
        row->addWidget(remove);
        row->addSpacing(controls::wi(64));
        auto *edit = new CardIconButton(QStringLiteral("assets/cloud/edit_icon.svg"),
                                        QSize(controls::wi(90), controls::wi(90)), rowWidget);
        // Editing is left entirely to the action: this handler neither closes the dialog nor
        // rebuilds it.
        edit->onTap = [self] {
            if (self && self->m_actions.editPreset) self->m_actions.editPreset(self->m_state->preset());
        };
        row->addWidget(edit);
    }
    if (canSendPresetToDevice(*preset, connectedDeviceName(), productNameForCode)) {
        row->addSpacing(controls::wi(64));
        const QString model = preset->model.value_or(QString());
        // A model code without a known product name is shown as it is; a preset without a model
        // gives an empty name.
        const QString product = productNameForCode(model).value_or(model);
        auto *send = tapLabel(frame::l10nOf().text(QStringLiteral("Load into {0}"), product.toUpper()),
                              QColor(0x44, 0xD5, 0xB4), 60, true, rowWidget);
        send->setStyleSheet(QStringLiteral("border: 1px solid #44D5B4; border-radius: %1px; padding: 0 %2px;")
                                .arg(controls::wi(20))
                                .arg(controls::wi(20)));
        // Sends the file, counts the download and then rebuilds. Unlike the import below, this
        // waits for the counting, so the rebuild comes after it.
        send->onTap = [self] {
            if (!self || !self->m_actions.sendPresetFile) return;
            [](QPointer<CloudPresetDetailDialog> dialog) -> QCoro::Task<void> {
                auto run = dialog->m_actions.sendPresetFile(dialog->m_state->preset(), dialog->m_state->download());
                const bool ok = co_await run;
                // Nothing is counted unless the send succeeded, and the actions can't be reached
                // once the dialog is gone.
                if (!ok || !dialog) co_return;
                if (dialog->m_actions.countDownload) {
                    auto count = dialog->m_actions.countDownload(dialog->m_state->preset());
                    co_await count;
                }
                // Tested a second time because counting was another wait in which the dialog could
                // close.
                if (dialog) dialog->rebuild();
            }(self);
        };
        m_send = send;
        row->addWidget(send);
    }
    row->addSpacing(controls::wi(40));
    auto *take = tapLabel(l10n("Load into device").toUpper(), QColor(0xFD, 0x83, 0xAC), 60, true, rowWidget);
    take->setStyleSheet(QStringLiteral("border: 1px solid #FD83AC; border-radius: %1px; padding: 0 %2px;")
                            .arg(controls::wi(20))
                            .arg(controls::wi(20)));
    take->onTap = [self] {
        if (!self) return;
        // The preset file is fetched anew even when a download of it exists, so the device gets what the
        // cloud holds now.
        auto import = self->m_actions.importPresetFetchAgain ? self->m_actions.importPresetFetchAgain : self->m_actions.importPreset;
        // The action that fetches again is preferred and the plain import is the fallback; with
        // neither set, the tap does nothing.
        if (!import) return;
        // The chosen action is passed in as well, so the coroutine frame owns a copy that lasts
        // through the wait, even if the dialog and its actions are destroyed.
        [](QPointer<CloudPresetDetailDialog> dialog, decltype(CloudCardActions::importPreset) import) -> QCoro::Task<void> {
            // Held in a local so that the import and the counting concern the same preset.
            const CloudPresetPtr preset = dialog->m_state->preset();
            const bool ok = co_await import(preset, dialog->m_state->download());
            if (!dialog) co_return;
            // Counting is not waited for: the view shows the import's outcome at once.
            if (ok && dialog->m_actions.countDownload) dialog->m_actions.countDownload(preset);
            // Unlike after a like or a send, the body is rebuilt after a failed import too.
            dialog->rebuild();
        }(self, import);
    };
    m_load = take;
    row->addWidget(take);
    return rowWidget;
}

namespace {

// Creates the holder with state and dialog as its children, so both go when it is deleted. The
// state comes first because the dialog's constructor already reads it.
std::pair<CloudPresetDetailDialog *, controls::DialogFuturePtr>
showDetail(CloudPresetPtr preset, CloudLibraryController &library, bool ownList, CloudDownloadTaskPtr download,
           CloudCardActions actions) {
    auto *holder = new QWidget;
    auto *state = new PresetDetailState(std::move(preset), library, ownList, std::move(download), holder);
    auto *dialog = new CloudPresetDetailDialog(*state, std::move(actions), holder);
    auto *box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dialog);
    // Closing goes through the dialog layer by tag, so the layer ends the dialog and the waiting
    // caller can go on.
    QObject::connect(dialog, &CloudPresetDetailDialog::closeRequested, [] {
        controls::DialogLayer::instance().dismiss(kPresetDetailDialogTag, false, controls::CloseKind::Custom);
    });
    auto future = showAppDialog(holder, kPresetDetailDialogTag);
    // Loading starts once the dialog is connected to the state and handed to the layer, so no
    // change it signals is missed.
    state->loadPresetDetailModel();
    return {dialog, future};
}

} // namespace

QCoro::Task<void> showPresetDetailDialog(CloudPresetPtr preset, CloudLibraryController &library, bool ownList,
                                         CloudDownloadTaskPtr download, CloudCardActions actions) {
    auto shown = showDetail(std::move(preset), library, ownList, std::move(download), std::move(actions));
    // The waiting task is kept in a local, which lives in the coroutine frame until the wait is
    // over.
    auto wait = controls::waitDialog(shown.second);
    co_await wait;
}

} // namespace zyvo::cloud
