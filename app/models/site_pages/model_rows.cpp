/*
 * Builds the detail page's model rows and keeps their buttons, chevron and training card in step
 * with the page state. State signals for the row's own key lead to refresh(), while pointer events
 * go straight to rebuildActions(); both compare what is wanted with what exists and swap only the
 * difference. Button presses go through the press methods, which check the row's current state
 * again before they call the supplied actions or change the page state. Replaced widgets are
 * retired rather than deleted on the spot, since the click being handled may come from one of
 * them.
 */
#include "app/models/site_pages/model_rows.h"
#include "app/controls/interaction_wrappers.h"

#include "app/models/site_pages/live_children.h"
#include "app/control/device_connection.h"
#include "app/controls/stepped_animation.h"
#include "app/frame/service_registry.h"
#include "app/models/downloads/download_cache.h"
#include "app/models/downloads/model_download_flow.h"
#include "app/models/site_pages/flow_layout.h"
#include "app/models/site_pages/tone_cards.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::models::site {

namespace {

// Holds the replacement check; an empty function means that none is installed.
std::function<bool()> &readinessCheck() {
    static std::function<bool()> check;
    return check;
}

// A null task is not active, so callers can pass a failed map lookup directly.
bool taskIsActive(const DownloadTaskPtr &task) {
    return task && (task->status == DownloadStatus::queued || task->status == DownloadStatus::downloading);
}

// A round button whose chevron turns half a turn while open.
class ExpandToggle : public HoverFillWidget {
public:
    ExpandToggle(std::function<void()> onTap, int side, QWidget *parent) : HoverFillWidget(parent), m_onTap(std::move(onTap)) {
        setFixedSize(side, side);
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        chevron = new SiteIconView(SiteIcon::chevronDown, int(side * 0.55), Qt::white, this);
        lay->addWidget(chevron, 0, Qt::AlignCenter);
        controls::ClickRegion::attach(this);
    }
    // The turn starts at the present angle, so closing a chevron that is halfway open runs from 90
    // back to 0 without a jump.
    void turnTo(bool open, bool animate) {
        const double from = chevron->rotation();
        const double to = open ? 180.0 : 0.0;
        // Raised before the early return as well: an animation still running then sees a newer
        // generation and cannot overwrite the angle set directly below.
        const quint64 generation = ++m_generation;
        if (!animate || from == to) {
            chevron->setRotation(to);
            return;
        }
        // A step may be due after the button is gone, so the callbacks hold a guarded pointer
        // instead of a bare this.
        QPointer<ExpandToggle> self(this);
        controls::runSteppedAnimation(
            this, 160, 8, [self, generation] { return self && self->m_generation == generation; },
            [self, from, to](double t) {
                if (self) self->chevron->setRotation(from + (to - from) * t);
            });
    }
    void tapped() override {
        if (m_onTap) m_onTap();
    }
    SiteIconView *chevron = nullptr;

protected:
    QColor targetFill() const override { return isHovered() ? QColor(0x3A, 0x3A, 0x3A) : QColor(0x2A, 0x2A, 0x2A); }

private:
    std::function<void()> m_onTap;
    quint64 m_generation = 0;
};

// The epochs bar: a value in 0..1, or a moving-free indeterminate stripe.
class EpochBar : public QWidget {
public:
    EpochBar(std::optional<double> value, QWidget *parent) : QWidget(parent), m_value(value) { setFixedHeight(len(10)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x33, 0x33, 0x33));
        const double r = height() / 2.0;
        p.drawRoundedRect(QRectF(rect()), r, r);
        p.setBrush(kAccent);
        // A value of 0.4 on a bar 200 wide fills 80. Without a value, the stripe starts at 60 and
        // is 70 wide.
        if (m_value) {
            p.drawRoundedRect(QRectF(0, 0, width() * *m_value, height()), r, r);
        } else {
            p.setBrush(withAlpha(kAccent, 0.6));
            p.drawRoundedRect(QRectF(width() * 0.3, 0, width() * 0.35, height()), r, r);
        }
    }

private:
    std::optional<double> m_value;
};

} // namespace

// Created on first use and never deleted, so the reference stays valid until the program ends.
ModelDownloadCache &sharedModelDownloadCache() {
    static ModelDownloadCache *cache = new ModelDownloadCache(ModelDownloadManager::instance());
    return *cache;
}

// The actions may outlive the page state: they hold it through a guarded pointer and do nothing
// once it is gone.
ModelRowActions defaultModelRowActions(ToneSiteState &state) {
    QPointer<ToneSiteState> page(&state);
    ModelRowActions a;
    a.download = [page](const ToneModel &m) {
        if (page) auto run = startModelDownload(*page, sharedModelDownloadCache(), m);
    };
    a.loadToDevice = [page](const ToneModel &m) {
        if (page) auto run = loadModelToDevice(*page, sharedModelDownloadCache(), m);
    };
    return a;
}

// An installed check decides alone. Otherwise either lookup is enough, and the second is asked
// both when the first says no and when it throws.
bool deviceReadyForModels() {
    if (readinessCheck()) return readinessCheck()();
    // A lookup that fails counts as none: the third family's context does not exist while another family
    // is open, and the rows must still build. The app's own link manager knows every family's device.
    try {
        if (control::DeviceConnection::deviceLinked(frame::rootRegistry())) return true;
    } catch (...) {
    }
    return control::DeviceConnection::appDeviceLinked();
}

// Passing an empty function brings the built-in lookups back.
void setDeviceReadinessCheck(std::function<bool()> check) { readinessCheck() = std::move(check); }

// A key without a task yields a null pointer, which the activity test turns into an early return.
void cancelModelDownload(ToneSiteState &state, const ToneModel &model) {
    const DownloadTaskPtr task = state.downloadTasks().value(model.modelKey());
    if (!taskIsActive(task)) return;
    // The cancel function may be unset; the key is reported to the state either way.
    if (task->cancel) task->cancel();
    state.downloadMoved(model.modelKey());
}

// ---- TrainingDetailsCard ----

TrainingDetailsCard::TrainingDetailsCard(const ModelTraining &t, double scale, QWidget *parent) : QWidget(parent) {
    // An error outranks success, so a training flagged as both shows as failed; with neither flag
    // it counts as in progress.
    m_status = t.isError ? Status::failed : (t.isSuccess ? Status::succeeded : Status::inProgress);
    const QColor colour = m_status == Status::succeeded ? kTrainingSuccess : (m_status == Status::failed ? kWarning : kSecondary);
    const SiteIcon icon = m_status == Status::succeeded ? SiteIcon::checkCircle
                          : m_status == Status::failed  ? SiteIcon::errorOutline
                                                        : SiteIcon::timeLapse;
    // The site's own text wins. Without it, only a failure has its own wording; success and
    // progress share the neutral title and differ by icon and colour.
    m_statusText = t.statusText ? *t.statusText
                                : siteText(m_status == Status::failed ? QStringLiteral("Training failed") : QStringLiteral("Training status"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(24, scale), len(18, scale), len(24, scale), len(18, scale));
    col->setSpacing(len(14, scale));
    auto *status = new QHBoxLayout;
    status->setSpacing(len(10, scale));
    status->addWidget(new SiteIconView(icon, len(30, scale), colour, this));
    auto *statusLabel = plainLabel(m_statusText, siteFont(24, scale, 600), colour, this);
    statusLabel->setObjectName(QStringLiteral("trainingStatus"));
    status->addWidget(statusLabel);
    if (t.createdAt) status->addWidget(plainLabel(formatDateTime(t.createdAt), siteFont(22, scale), kSecondary, this));
    status->addStretch(1);
    col->addLayout(status);

    // The row depends on the epoch count, not on the maximum: 40 epochs without a maximum show the
    // indeterminate bar and the text "40".
    if (t.epochs) {
        m_hasEpochs = true;
        m_bar = epochProgress(t);
        m_epochs = epochText(t);
        auto *row = new QHBoxLayout;
        row->setSpacing(len(14, scale));
        row->addWidget(plainLabel(siteText(QStringLiteral("Epochs")), siteFont(22, scale), kSecondary, this));
        row->addWidget(new EpochBar(m_bar, this), 1);
        row->addWidget(plainLabel(m_epochs, siteFont(22, scale, 600), Qt::white, this));
        col->addLayout(row);
    }

    const QList<EsrPill> pills = esrPills(t, siteText(QStringLiteral("Logs available")));
    if (!pills.isEmpty()) {
        auto *wrap = new QWidget(this);
        auto *flow = new FlowLayout(len(10, scale), len(10, scale), wrap);
        // The "ESR" caption is a plain label and is not recorded in m_pills, which holds the pill
        // texts alone.
        flow->addWidget(plainLabel(QStringLiteral("ESR"), siteFont(22, scale, 600), kSecondary, wrap));
        for (const EsrPill &p : pills) {
            m_pills.append(p.text);
            flow->addWidget(new TagPill(p.text, p.highlighted, scale, wrap));
        }
        col->addWidget(wrap);
    }
    if (t.error && !t.error->isEmpty()) {
        m_error = *t.error;
        auto *err = plainLabel(m_error, siteFont(22, scale), kWarning, this);
        err->setWordWrap(true);
        col->addWidget(err);
    }
}

void TrainingDetailsCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(QColor(0x1A, 0x1A, 0x1A));
    // A pen 1 wide is centred on its path, so the half-unit inset keeps the whole border inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- ModelRow ----

ModelRow::ModelRow(ToneSiteState &state, ToneModel model, ModelRowLayout layout, ModelRowActions actions, QWidget *parent)
    : QWidget(parent), m_state(&state), m_model(std::move(model)), m_layout(layout), m_actions(std::move(actions)),
      m_scale(layout == ModelRowLayout::narrow ? 1.35 : 1.0) {
    setAttribute(Qt::WA_Hover);
    const double s = m_scale;
    // Needed before the chips are built, because it picks the fallback file ending.
    m_impulse = isImpulseResponseModel(m_model);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, len(12, s), 0, len(12, s));
    outer->setSpacing(len(12, s));
    auto *row = new QHBoxLayout;
    row->setSpacing(len(18, s));
    outer->addLayout(row);

    const int badgeSide = layout == ModelRowLayout::narrow ? len(128) : len(48 * 1.6);
    auto *badge = new QLabel(this);
    // The label can be the model's free size text, so it must not be read as rich text.
    badge->setTextFormat(Qt::PlainText);
    badge->setText(modelKindLabel(m_model));
    badge->setObjectName(QStringLiteral("kindBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(badgeSide, badgeSide);
    QFont bf = siteFont(layout == ModelRowLayout::narrow ? 30 : 22, 1.0, 700);
    badge->setFont(bf);
    badge->setStyleSheet(QStringLiteral("color: #44D5B4; background: rgba(68,213,180,0.12); border-radius: %1px;").arg(badgeSide / 5));
    row->addWidget(badge, 0, Qt::AlignTop);

    auto *col = new QVBoxLayout;
    col->setSpacing(len(10, s));
    auto *name = new ElidedLabel(m_model.name, siteFont(26, s, 600), Qt::white, 1, this);
    name->setObjectName(QStringLiteral("modelName"));
    col->addWidget(name);
    auto *chips = new QWidget(this);
    auto *flow = new FlowLayout(len(8, s), len(8, s), chips);
    // Each chip's text is also recorded for chipTexts(), so chips should be added through this
    // helper.
    auto chip = [&](const QString &text, bool highlighted) {
        m_chips.append(text);
        flow->addWidget(new TagPill(text, highlighted, s, chips));
    };
    chip(modelFileType(m_model, m_impulse), false);
    if (m_model.inputLevel) chip(siteText(QStringLiteral("Input {0}"), fixedNumber(*m_model.inputLevel, 1)), false);
    if (m_model.outputLevel) chip(siteText(QStringLiteral("Output {0}"), fixedNumber(*m_model.outputLevel, 1)), false);
    if (m_model.createdAt) chip(formatShortDate(m_model.createdAt), false);
    // Same precedence as the training card: a model with both flags gets the failed chip only.
    if (m_model.training && m_model.training->isSuccess && !m_model.training->isError)
        chip(siteText(QStringLiteral("Trained")), true);
    if (m_model.training && m_model.training->isError) chip(siteText(QStringLiteral("Training failed")), false);
    col->addWidget(chips);
    row->addLayout(col, 1);

    m_actionBox = new QWidget(this);
    auto *actionRow = new QHBoxLayout(m_actionBox);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(len(12, s));
    row->addWidget(m_actionBox, 0, Qt::AlignVCenter);
    // Only the wide layout fades its actions. They start fully transparent, matching the initial
    // fade target of 0, so the first refresh starts no fade unless the model already has a task.
    if (layout == ModelRowLayout::wide) {
        m_actionOpacity = new QGraphicsOpacityEffect(m_actionBox);
        m_actionOpacity->setOpacity(0);
        m_actionBox->setGraphicsEffect(m_actionOpacity);
    }

    // Without training details there is no toggle, and m_expand stays null; the code that uses it
    // checks for that.
    if (hasTrainingDetails(m_model.training)) {
        QPointer<ModelRow> self(this);
        auto *toggle = new ExpandToggle([self] { if (self) self->pressExpand(); }, len(56, s), this);
        toggle->setObjectName(QStringLiteral("expand"));
        m_expand = toggle;
        row->addWidget(toggle, 0, Qt::AlignVCenter);
    }
    m_cardHolder = new QWidget(this);
    auto *holder = new QVBoxLayout(m_cardHolder);
    // Indents the card by the badge's width plus the row spacing, so that it lines up with the
    // name column.
    holder->setContentsMargins(badgeSide + len(18, s), 0, 0, 0);
    outer->addWidget(m_cardHolder);

    // The row follows its own model's key only.
    const auto mine = [this](const QString &key) {
        if (key == modelKey()) refresh();
    };
    // With the row as context object, both connections end when the row is destroyed.
    connect(&state, &ToneSiteState::downloadsChanged, this, mine);
    connect(&state, &ToneSiteState::expansionChanged, this, mine);
    // Must come after the action box, card holder and toggle are created, since refresh() uses the
    // first two without a null check.
    refresh();
    // refresh() has just asked for an animated turn; this call supersedes it, so a row built
    // already expanded shows its chevron open at once.
    if (m_expand) static_cast<ExpandToggle *>(m_expand)->turnTo(isExpanded(), false);
}

QStringList ModelRow::chipTexts() const { return m_chips; }

bool ModelRow::isExpanded() const { return m_state && m_state->expandedModelKeys().contains(modelKey()); }

// Any task stored under the key counts, whatever its status; only cancelling looks at whether it
// is active.
bool ModelRow::hasTask() const { return m_state && m_state->downloadTasks().value(modelKey()) != nullptr; }

// In the wide layout a task keeps the actions in sight after the pointer has left, though
// actionsTakeTaps() is false by then.
bool ModelRow::actionsVisible() const {
    if (m_layout == ModelRowLayout::narrow) return true;
    return m_pointer || m_pressing || hasTask();
}

bool ModelRow::actionsTakeTaps() const {
    if (m_layout == ModelRowLayout::narrow) return true;
    return m_pointer || m_pressing;
}

bool ModelRow::showsLoadButton() const { return m_loadButton != nullptr; }
// Download and cancel share one button slot, so the recorded icon tells which of them is present.
bool ModelRow::showsCancelButton() const { return m_iconButton && m_iconButtonIcon == SiteIcon::close; }

// Changes only the page state. The card and chevron are updated in refresh(), which is connected
// to the state's expansion signal.
void ModelRow::pressExpand() {
    if (m_state && m_expand) m_state->toggleModelExpanded(modelKey());
}

// Checks the current icon because the slot may have turned into the cancel button since the press
// was set up.
void ModelRow::pressDownload() {
    if (!actionsTakeTaps() || !m_iconButton || m_iconButtonIcon != SiteIcon::download) return;
    if (m_actions.download) m_actions.download(m_model);
}

void ModelRow::pressLoad() {
    if (!actionsTakeTaps() || !m_loadButton) return;
    if (m_actions.loadToDevice) m_actions.loadToDevice(m_model);
}

void ModelRow::pressCancel() {
    if (!showsCancelButton() || !m_state) return;
    cancelModelDownload(*m_state, m_model);
}

// Leaving also ends a press, so a release that does not reach the row cannot keep the wide actions
// open.
void ModelRow::setPointerOver(bool over) {
    if (over == m_pointer) return;
    m_pointer = over;
    if (!over) m_pressing = false;
    rebuildActions();
}

void ModelRow::enterEvent(QEnterEvent *) { setPointerOver(true); }
void ModelRow::leaveEvent(QEvent *) { setPointerOver(false); }

// A held press counts like hovering, so the wide actions also appear when no enter event came
// first.
void ModelRow::mousePressEvent(QMouseEvent *) {
    m_pressing = true;
    rebuildActions();
}

void ModelRow::mouseReleaseEvent(QMouseEvent *) {
    m_pressing = false;
    rebuildActions();
}

// Safe to repeat: the card is created or retired only when the wanted state differs from the
// present one.
void ModelRow::refresh() {
    rebuildActions();
    if (m_expand) static_cast<ExpandToggle *>(m_expand)->turnTo(isExpanded(), true);
    // The training record must be present as well, because the card's constructor dereferences it.
    const bool wantCard = isExpanded() && m_model.training.has_value();
    if (wantCard && !m_card) {
        m_card = new TrainingDetailsCard(*m_model.training, m_scale, m_cardHolder);
        m_cardHolder->layout()->addWidget(m_card);
    } else if (!wantCard && m_card) {
        retireWidget(m_card);
        // The retired card still exists until the event loop deletes it, so the pointer is cleared
        // now and a later expansion builds a new card.
        m_card = nullptr;
    }
    // A hidden holder takes no space in the outer layout, so a collapsed row has no extra gap at
    // the bottom.
    m_cardHolder->setVisible(m_card != nullptr);
}

// On a narrow row with a device ready, starting a download removes the load button and turns the
// download button into cancel; when the task leaves the map, both changes are undone.
void ModelRow::rebuildActions() {
    auto *lay = static_cast<QHBoxLayout *>(m_actionBox->layout());
    const bool task = hasTask();
    const bool hovering = m_pointer || m_pressing;
    bool wantLoad;
    SiteIcon wantIcon;
    if (m_layout == ModelRowLayout::wide) {
        wantLoad = hovering;
        wantIcon = SiteIcon::download;
    } else {
        wantLoad = !task && deviceReadyForModels();
        wantIcon = task ? SiteIcon::close : SiteIcon::download;
    }
    const double s = m_scale;
    // Acts only when presence and wish differ, so repeated calls neither duplicate the button nor
    // replace one in use.
    if (wantLoad != (m_loadButton != nullptr)) {
        if (m_loadButton) {
            retireWidget(m_loadButton);
            m_loadButton = nullptr;
        } else {
            QPointer<ModelRow> self(this);
            auto *b = new SiteButton(siteText(QStringLiteral("Load into device")), [self] { if (self) self->pressLoad(); },
                                     SiteIcon::usb, true, s, m_actionBox);
            b->setObjectName(QStringLiteral("loadToDevice"));
            // Inserted at the front, so the load button stays left of the icon button whichever
            // was created first.
            lay->insertWidget(0, b);
            m_loadButton = b;
        }
    }
    // The button is kept while its icon stays the same. On the first call there is none yet, which
    // retireWidget() accepts.
    if (!m_iconButton || m_iconButtonIcon != wantIcon) {
        retireWidget(m_iconButton);
        QPointer<ModelRow> self(this);
        // Captured by value below, so each button keeps the role it was created with even after
        // m_iconButtonIcon changes.
        const bool cancel = wantIcon == SiteIcon::close;
        auto *b = new SiteIconButton(
            wantIcon, [self, cancel] { if (self) cancel ? self->pressCancel() : self->pressDownload(); },
            siteText(cancel ? QStringLiteral("Cancel") : QStringLiteral("Download")), 64, s, m_actionBox);
        b->setObjectName(cancel ? QStringLiteral("cancelDownload") : QStringLiteral("download"));
        lay->addWidget(b);
        m_iconButton = b;
        m_iconButtonIcon = wantIcon;
    }
    // While the group takes no taps, mouse events pass through it to the row beneath. This runs
    // after the swaps above because new buttons start without the attribute.
    m_actionBox->setAttribute(Qt::WA_TransparentForMouseEvents, !actionsTakeTaps());
    for (QWidget *w : m_actionBox->findChildren<QWidget *>()) w->setAttribute(Qt::WA_TransparentForMouseEvents, !actionsTakeTaps());
    fadeActions(actionsVisible());
}

void ModelRow::fadeActions(bool visible) {
    if (!m_actionOpacity) return;
    const double to = visible ? 1.0 : 0.0;
    // Compares with the target rather than the present opacity, so further rebuilds during a fade
    // do not restart it.
    if (to == m_actionOpacityTarget) return;
    m_actionOpacityTarget = to;
    const double from = m_actionOpacity->opacity();
    // Raising the generation ends the previous fade. The new one starts from the opacity reached
    // so far, so leaving at 0.5 fades from 0.5 to 0.
    const quint64 generation = ++m_fadeGeneration;
    QPointer<ModelRow> self(this);
    controls::runSteppedAnimation(
        this, 150, 6, [self, generation] { return self && self->m_fadeGeneration == generation; },
        [self, from, to](double t) {
            if (self && self->m_actionOpacity) self->m_actionOpacity->setOpacity(from + (to - from) * t);
        });
}

} // namespace zyvo::models::site
