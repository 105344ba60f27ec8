/*
 * Builds the page that shows and edits the footswitch settings, either as a tab or as a page of
 * its own. footswitchPageState gathers the controller's records into one snapshot, and rebuild
 * draws the widgets from it, at construction and again on settingsChanged. Taps, wheel turns and
 * focus losses arrive in one event filter, which starts a coroutine or steps a range field; the
 * coroutines write through the functions of footswitch_data.h, and the page catches up at the next
 * rebuild. Coroutines that use the page after a wait hold a QPointer to it, because the page can
 * be destroyed while a list is open or a write is running.
 */
#include "app/settings/footswitch_page.h"

#include "app/catalog/stomp_catalogue_state.h"
#include "app/catalog/stomp_models.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/ui_port.h"
#include "app/controls/assets.h"
#include "app/controls/option_picker_popups.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/service_registry.h"
#include "app/settings/footswitch_data.h"
#include "app/settings/settings_frames.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace zyvo::settings {

using catalog::EffectBlockType;

namespace {

const QColor kMarked(0x98, 0xE8, 0xE8);
const QColor kTileBack(0x44, 0x44, 0x44);
// Quiet time after the last wheel notch before the range is sent, so a quick spin makes one write.
constexpr int kWheelDebounceMs = 300;
// Used twice: the wait between a range field losing the focus and its commit, and the extra time
// the loading overlay stays up after a range was sent.
constexpr int kSettleMs = 160;


QString fsAsset(const char *name) {
    return frame::stompAssetPath(QStringLiteral("assets/image/settings/fs/") + QString::fromLatin1(name));
}

// The pixel size has a floor of 10, so small scale factors leave the text legible. The parent may
// be null when a card adopts the label afterwards.
QLabel *text(const QString &t, double size, QColor colour, QWidget *parent, bool bold = false) {
    auto *l = new QLabel(t, parent);
    QFont f = l->font();
    f.setPixelSize(std::max(10, controls::sp(size)));
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

QLabel *picture(const QString &path, int side, QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setPixmap(controls::assetPixmap(path, QSize(side, side)));
    l->setFixedSize(side, side);
    return l;
}

// setGraphicsEffect gives the effect to the widget and deletes the one installed before. The state
// is also stored as a property, which is what tileEnabled() reads.
void setEnabledLook(QWidget *w, bool enabled, double disabledOpacity) {
    auto *effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(enabled ? 1.0 : disabledOpacity);
    w->setGraphicsEffect(effect);
    w->setEnabled(enabled);
    w->setProperty("tileEnabled", enabled);
}

// A rounded card with a header and a body text.
QWidget *card(const QString &name, const QString &header, QWidget *body, QWidget *parent) {
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    // The selector uses the object name, so the background stays off the header and body inside
    // the card. The name therefore has to be usable as a style sheet id, without spaces.
    w->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }").arg(name, kTileBack.name()).arg(controls::wi(16)));
    w->setFixedSize(controls::wi(260), controls::wi(200));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(controls::wi(16), controls::wi(16), controls::wi(16), controls::wi(16));
    auto *h = text(header, 30, QColor(200, 200, 200), w);
    h->setObjectName(QStringLiteral("tileHeader"));
    h->setAlignment(Qt::AlignCenter);
    v->addWidget(h);
    // The body may come in without a parent; from here on the card owns it and deletes it.
    body->setParent(w);
    v->addWidget(body, 1);
    // Cards count as enabled from the start, so tileEnabled() answers true for those that
    // setEnabledLook never touches, such as TIP and RING.
    w->setProperty("tileEnabled", true);
    return w;
}

// The body label gets the name "tileText", by which tileText() tells it from the header label in
// the same card.
QWidget *textCard(const QString &name, const QString &header, const QString &body, QColor colour, QWidget *parent) {
    auto *b = text(body, 44, colour, nullptr, true);
    b->setObjectName(QStringLiteral("tileText"));
    b->setAlignment(Qt::AlignCenter);
    return card(name, header, b, parent);
}

} // namespace

// ---------------------------------------------------------------- state

bool acceptsRangeText(const QString &t) {
    // Empty text has to pass, otherwise the user could not delete the last digit before typing a
    // new value.
    if (t.isEmpty()) return true;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return t.toInt() <= 100;
}

// One event moves the value by one, however large its delta, and the result stays in 0 to 100: 40
// with delta 240 gives 41, 100 with delta 120 stays 100.
int wheelStep(int value, int angleDelta) { return std::clamp(value + (angleDelta > 0 ? 1 : -1), 0, 100); }

// Collects what rebuild needs in one pass. Values whose source record is absent keep the initial
// values of the state.
FootswitchPageState footswitchPageState(control::StompCommands &controller) {
    FootswitchPageState s;
    const auto *fs = blockField(controller.model().systemSettings(), vk5a::kFootswitch);
    // A block of six bytes is accepted although the EXP block is the seventh: the loop stops at
    // the shorter length, and that entry then keeps its initial value.
    if (fs && fs->length() >= 6)
        for (int i = 0; i < 7 && i < fs->length(); ++i) s.bytes[std::size_t(i)] = fs->byteAt(i);
    // A stored index past the list is treated as the last label: 9 becomes 7, "RVB". The type is
    // then found through the label text, so "--" yields no block type.
    s.pedalType = blockTypeByLabel(labelAt(expBlockLabels(), std::min(s.bytes[fsExpBlock], int(expBlockLabels().size()) - 1)));
    s.jack = int(expJackState(controller.model()));
    const auto rec = expAssignmentOf(controller.model());
    // Set ahead of the early return below, as is hasModelList, because fillRangeFieldsAfterFrame
    // decides by these two flags whether there are values to show.
    s.hasAssignment = bool(rec);
    const auto *list = controller.model().appState() ? controller.model().appState()->assignable.modelsFor(s.pedalType) : nullptr;
    s.hasModelList = list != nullptr;
    // Leaving here keeps the name lists empty, and pickParameter and pickModel open nothing for an
    // empty list.
    if (!rec || !list) return s;
    const ModelNumbering numbering = currentModelNumbering();
    // Works on a copy, so the cut below does not touch the table held by the app state.
    QList<catalog::AssignableModel> models = *list;
    // With the second bank off, the mod list of this product is cut to half the size of the mod
    // model table; with it on, the list stays whole.
    if (numbering.zvk5m && s.pedalType == EffectBlockType::mod && !numbering.modSecondBank)
        models = models.mid(0, catalog::modModelTable().size() / 2);
    s.modelNumber = int(rec->modelNumber()->value());
    s.userSlot = isUserAmpSlotNumber(numbering, s.pedalType, s.modelNumber);
    // The record stores a device number, while the lists here are indexed by position, so it is
    // converted before it is used as an index.
    s.modelPosition = deviceNumberToListPosition(numbering, s.pedalType, s.modelNumber);
    for (const auto &m : models) s.modelNames.append(m.name);
    const QByteArray para = rec->paramBlock()->data();
    s.paramIndex = para.size() > 0 ? quint8(para[0]) : 0;
    // A position outside the list leaves the model name, parameter names and range texts empty,
    // while the model names are already filled, so the user can still pick a valid model.
    if (!models.isEmpty() && s.modelPosition >= 0 && s.modelPosition < models.size()) {
        const auto &m = models[s.modelPosition];
        s.modelName = m.name;
        s.humNoise = m.name.compare(QStringLiteral("HUM NOISE"), Qt::CaseInsensitive) == 0;
        for (const auto &p : m.params) s.paramNames.append(p.name);
        // A stored parameter index past the model's parameters, such as 5 with three parameters,
        // shows an empty name instead of reading beyond the list.
        s.paramName = s.paramIndex < s.paramNames.size() ? s.paramNames[s.paramIndex] : QString();
        // The cast to quint8 matters because char may be signed: a byte of 200 would otherwise
        // show as -56.
        s.minText = para.size() > 1 ? QString::number(quint8(para[1])) : QString();
        s.maxText = para.size() > 2 ? QString::number(quint8(para[2])) : QString();
    }
    return s;
}

// ---------------------------------------------------------------- page

FootswitchSettingsPage::FootswitchSettingsPage(control::StompCommands *controller, const control::StompStateModel *model, bool routed, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_routed(routed) {
    setObjectName(QStringLiteral("FootswitchSettingsPage"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(30));
    // The order matches the stored mode byte: 0 preset, 1 scene, 2 stomp. The loop index is used
    // as that value when a row is tapped.
    const char *const modeLabels[] = {"PRESET:", "SCENE:", "STOMP:"};
    for (int mode = 0; mode < 3; ++mode) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("modeRow%1").arg(mode));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(controls::wi(24));
        auto *label = text(QString::fromLatin1(modeLabels[mode]), 36, QColor(200, 200, 200), row, true);
        label->setObjectName(QStringLiteral("modeLabel"));
        label->setFixedWidth(controls::wi(220));
        auto *mark = new QWidget(row);
        mark->setObjectName(QStringLiteral("modeMark"));
        mark->setFixedSize(controls::wi(36), controls::wi(36));
        mark->setAttribute(Qt::WA_StyledBackground);
        h->addWidget(label);
        h->addWidget(mark);
        // Label and mark are direct children of the row, and the event filter recognises a mode
        // tap by that parent. Icons and scene cells have no filter, so tapping them does not
        // change the mode.
        label->installEventFilter(this);
        mark->installEventFilter(this);
        if (mode == 0) {
            h->addWidget(picture(fsAsset("fs_preset_icon.png"), controls::wi(120), row));
        } else {
            for (int i = 0; i < 3; ++i) {
                auto *cell = new QWidget(row);
                auto *cv = new QVBoxLayout(cell);
                cv->setContentsMargins(0, 0, 0, 0);
                auto *top = new QHBoxLayout;
                top->addWidget(picture(fsAsset("fs_scene_icon.png"), controls::wi(60), cell));
                top->addWidget(text(QString::number(i + 1), 30, Qt::white, cell));
                cv->addLayout(top);
                if (mode == 2) {
                    auto *stomp = text(QString(), 40, Qt::white, nullptr, true);
                    stomp->setObjectName(QStringLiteral("tileText"));
                    stomp->setAlignment(Qt::AlignCenter);
                    // The digit in the name is the byte index in the footswitch block: "stomp2"
                    // leads to byte 2, fsStomp2. Renaming these tiles would break the event filter
                    // and pickFootswitch.
                    auto *tileW = card(QStringLiteral("stomp%1").arg(i + 1), QString::number(i + 1), stomp, cell);
                    tileW->installEventFilter(this);
                    // Kept because rebuild only changes the text and colour of these three labels,
                    // while it replaces the EXP panel as a whole.
                    m_stompTexts[std::size_t(i)] = stomp;
                    cv->addWidget(tileW);
                }
                h->addWidget(cell);
            }
        }
        h->addStretch(1);
        m_modeRows[std::size_t(mode)] = row;
        v->addWidget(row);
    }
    auto *expHeader = new QHBoxLayout;
    expHeader->addWidget(picture(fsAsset("fs_exp_icon.png"), controls::wi(60), this));
    expHeader->addWidget(text(QStringLiteral("EXP/CTRL FS:"), 40, Qt::white, this, true));
    expHeader->addStretch(1);
    v->addLayout(expHeader);
    m_expArea = new QVBoxLayout;
    v->addLayout(m_expArea);
    v->addStretch(1);

    // Must come after the rows, the stomp labels and m_expArea exist, since rebuild uses them
    // unchecked. It also runs without a controller and then draws the initial state.
    rebuild();
    if (controller) {
        connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
        // The opening read: the assignment and the jack state, each notifying when it brings data.
        openFootswitchSection(*controller);
    }
}

FootswitchSettingsPage::~FootswitchSettingsPage() {
    // A wheel edit not yet sent is dropped with the page.
    m_wheelTimer.cancel();
    m_fillTimer.cancel();
}

// Searches the whole widget tree below the page. The result is null when the current panel has no
// such tile: MODEL exists only with an expression pedal, TIP and RING only with a dual footswitch.
QWidget *FootswitchSettingsPage::tile(const QString &name) const { return findChild<QWidget *>(name); }

// Tiles carry either a label named "tileText" or, for MIN and MAX, an edit field; the label is
// tried first. An unknown tile gives an empty string.
QString FootswitchSettingsPage::tileText(const QString &name) const {
    auto *t = tile(name);
    if (!t) return {};
    if (auto *l = t->findChild<QLabel *>(QStringLiteral("tileText"))) return l->text();
    if (auto *e = t->findChild<QLineEdit *>()) return e->text();
    return {};
}

bool FootswitchSettingsPage::tileEnabled(const QString &name) const {
    auto *t = tile(name);
    return t && t->property("tileEnabled").toBool();
}

// Takes a new snapshot, then updates the three mode rows in place and builds a new EXP panel for
// the current jack state.
void FootswitchSettingsPage::rebuild() {
    m_state = m_controller ? footswitchPageState(*m_controller) : FootswitchPageState{};
    const int mode = m_state.bytes[fsMode];
    for (int m = 0; m < 3; ++m) {
        auto *row = m_modeRows[std::size_t(m)];
        // A stored mode outside 0 to 2 matches no row, so none is marked.
        const bool marked = m == mode;
        row->findChild<QLabel *>(QStringLiteral("modeLabel"))
            ->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(marked ? kMarked.name() : QStringLiteral("#c8c8c8")));
        row->findChild<QWidget *>(QStringLiteral("modeMark"))
            ->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(marked ? kMarked.name() : QStringLiteral("#333333")));
        row->setProperty("marked", marked);
    }
    for (int i = 0; i < 3; ++i) {
        const int v = m_state.bytes[std::size_t(1 + i)];
        m_stompTexts[std::size_t(i)]->setText(labelAt(stompFootswitchLabels(), v));
        m_stompTexts[std::size_t(i)]->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(footswitchTileColour(v).name()));
    }

    // Forgotten before the old panel goes: its fields losing the focus then commit nothing, and lookups by
    // name find only the new panel.
    m_min = m_max = nullptr;
    m_typeButton = nullptr;
    if (m_expContent) {
        // Detaching takes the old panel out of findChild's reach at once. deleteLater keeps it
        // alive until control is back in the event loop, so a rebuild reached from one of its own
        // handlers does not free the widget that is still running.
        m_expContent->hide();
        m_expContent->setParent(nullptr);
        m_expContent->deleteLater();
    }
    m_expContent = new QWidget(this);
    m_expArea->addWidget(m_expContent);
    auto *v = new QVBoxLayout(m_expContent);
    v->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(controls::wi(24));
    v->addLayout(row);
    // Only this branch creates the range fields and the type button. For the other jack states
    // m_min, m_max and m_typeButton stay null, which is why the code using them checks first.
    if (m_state.jack == 2) {
        row->addWidget(picture(fsAsset("fs_icon_exp.png"), controls::wi(160), m_expContent));
        const int block = std::min(m_state.bytes[fsExpBlock], int(expBlockLabels().size()) - 1);
        auto *model = textCard(QStringLiteral("MODEL"), QStringLiteral("MODEL"), labelAt(expBlockLabels(), block),
                               expBlockTileColour(block), m_expContent);
        model->installEventFilter(this);
        row->addWidget(model);
        auto *param = textCard(QStringLiteral("PARAMETER"), QStringLiteral("PARAMETER"),
                               m_state.userSlot ? QStringLiteral("--") : m_state.paramName, Qt::white, m_expContent);
        param->installEventFilter(this);
        // A user amp slot has no EXP parameters, so the tile shows "--" and is disabled; the event
        // filter ignores taps on disabled widgets.
        setEnabledLook(param, !m_state.userSlot, 0.3);
        row->addWidget(param);
        for (int f = 0; f < 2; ++f) {
            auto *edit = new QLineEdit;
            // The validator limits the input to three digits but would let 999 through; the limit
            // of 100 is enforced in the textEdited handler below.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edit));
            edit->setPlaceholderText(f == 0 ? QStringLiteral("Please enter the minimum value")
                                            : QStringLiteral("Please enter the maximum value"));
            edit->setAlignment(Qt::AlignCenter);
            edit->setStyleSheet(QStringLiteral("color: white; background: transparent; border: none;"));
            QFont ft = edit->font();
            ft.setPixelSize(std::max(10, controls::sp(44)));
            edit->setFont(ft);
            edit->installEventFilter(this);
            // textEdited fires for user input and not for setText, so putting the text back does
            // not call this handler again. For example, 5 typed after "12" makes "125", which is
            // cut back to "12".
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
                // Over 100 is refused: the text before the edit stays.
                if (!acceptsRangeText(t)) {
                    QString previous = t;
                    previous.chop(1);
                    edit->setText(previous);
                }
            });
            connect(edit, &QLineEdit::returnPressed, this, [this, f] { commitRange(f); });
            auto *tileW = card(f == 0 ? QStringLiteral("MIN") : QStringLiteral("MAX"), f == 0 ? QStringLiteral("MIN") : QStringLiteral("MAX"),
                               edit, m_expContent);
            // The HUM NOISE model locks the range as a user slot does, but its PARAMETER tile
            // stays usable.
            const bool enabled = !m_state.userSlot && !m_state.humNoise;
            setEnabledLook(tileW, enabled, 0.4);
            row->addWidget(tileW);
            (f == 0 ? m_min : m_max) = edit;
        }
        auto *typeRow = new QHBoxLayout;
        typeRow->addWidget(text(QStringLiteral("TYPE:"), 36, Qt::white, m_expContent, true));
        auto *type = text(m_state.modelName, 36, kMarked, m_expContent, true);
        type->setObjectName(QStringLiteral("typeButton"));
        type->installEventFilter(this);
        m_typeButton = type;
        typeRow->addWidget(type);
        typeRow->addStretch(1);
        v->addLayout(typeRow);
    } else if (m_state.jack == 1) {
        row->addWidget(picture(fsAsset("fs_icon_ctrl.png"), controls::wi(160), m_expContent));
        for (int b : {int(fsTip), int(fsRing)}) {
            // An index past the list shows the last function: with 16 labels, a stored 20 is shown
            // as entry 15.
            const int idx = std::min(m_state.bytes[std::size_t(b)], int(ctrlFunctionLabels().size()) - 1);
            const QString name = b == fsTip ? QStringLiteral("TIP") : QStringLiteral("RING");
            auto *t = textCard(name, name, labelAt(ctrlFunctionLabels(), idx), footswitchTileColour(idx), m_expContent);
            t->installEventFilter(this);
            row->addWidget(t);
        }
    } else {
        auto *box = text(QStringLiteral("No external expression pedal or footswitch detected"), 36, QColor(200, 200, 200),
                         m_expContent);
        box->setObjectName(QStringLiteral("noDeviceBox"));
        box->setStyleSheet(QStringLiteral("color: #c8c8c8; border: 1px solid #666666; border-radius: 8px; padding: 16px;"));
        row->addWidget(box);
    }
    row->addStretch(1);
    // The new range fields are still empty at this point; their values come with the timer started
    // here.
    fillRangeFieldsAfterFrame();
}

// Fills the fields once control has returned to the event loop. Cancelling the earlier timer means
// that several rebuilds in a row lead to one fill, for the newest panel.
void FootswitchSettingsPage::fillRangeFieldsAfterFrame() {
    m_fillTimer.cancel();
    QPointer<FootswitchSettingsPage> self(this);
    const bool usable = m_state.hasAssignment && m_state.hasModelList;
    // With no usable data and block "--" the fields are cleared. With a block chosen but its data
    // not there yet, they are left as they are until a later rebuild.
    const bool clear = m_state.bytes[fsExpBlock] == 0 && !usable;
    m_fillTimer = engine::timers().singleShot(0, this, [self, clear, usable] {
        if (!self || !self->m_min || !self->m_max) return;
        if (clear) {
            self->m_min->clear();
            self->m_max->clear();
        } else if (usable) {
            self->m_max->setText(self->m_state.maxText);
            self->m_min->setText(self->m_state.minText);
        }
        // These are the values put back when the user leaves a field empty. Empty fields count as
        // the full range, 0 to 100.
        self->m_shownMin = self->m_min->text().toInt();
        self->m_shownMax = self->m_max->text().isEmpty() ? 100 : self->m_max->text().toInt();
    });
}

bool FootswitchSettingsPage::eventFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w) return false;
    // Returning true consumes the event, so turning the wheel over a field does not also scroll an
    // enclosing area.
    if (event->type() == QEvent::Wheel && (watched == m_min || watched == m_max)) {
        wheelRange(watched == m_min ? 0 : 1, static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    if (event->type() == QEvent::FocusIn && (watched == m_min || watched == m_max)) {
        return false;
    }
    if (event->type() == QEvent::FocusOut && (watched == m_min || watched == m_max)) {
        // A window that is closed or torn down takes the focus from the field: that is no edit the user
        // finished, and no range write may go out from a window on its way out.
        if (!w->window()->isHidden()) commitRange(watched == m_min ? 0 : 1, true);
        // The field still has to see its own focus loss to end editing properly, so the event is
        // passed on.
        return false;
    }
    // A tap counts on release. Releases on disabled widgets go no further here.
    if (event->type() != QEvent::MouseButtonRelease || !w->isEnabled()) return false;
    // The stomp tiles sit inside a cell, so their parent is not the row and they fall through to
    // the lookup by name.
    for (int m = 0; m < 3; ++m)
        if (w->parentWidget() == m_modeRows[std::size_t(m)]) {
            chooseMode(m);
            return true;
        }
    // The range fields have no object name, match none of the cases and end in false, so clicks
    // still place their cursor.
    const QString name = w->objectName();
    if (name.startsWith(QLatin1String("stomp"))) pickFootswitch(name.mid(5).toInt());
    else if (name == QLatin1String("TIP")) pickFootswitch(fsTip);
    else if (name == QLatin1String("RING")) pickFootswitch(fsRing);
    else if (name == QLatin1String("MODEL")) pickPedalBlock();
    else if (name == QLatin1String("PARAMETER")) pickParameter();
    else if (name == QLatin1String("typeButton")) pickModel();
    else return false;
    return true;
}

namespace {
// The footswitch page's lists: the current entry's row filled, opening under the tile that was tapped.
controls::DialogFuturePtr openMarkedList(QWidget *target, const QStringList &items, int current, bool modal) {
    controls::OptionPickerParams params;
    params.options = items;
    params.currentIndex = current;
    params.width = 520;
    params.rowHeight = 100;
    params.modal = modal;
    params.tag = QStringLiteral("footswitchOptions");
    return controls::showOptionPicker(target, new controls::OptionListPickerMarked(params));
}
} // namespace

// A list closed without a choice gives a result that is not an int, reported as nullopt. The page
// is not touched after the wait, so the check that it still exists is left to the callers.
QCoro::Task<std::optional<int>> FootswitchSettingsPage::pickFrom(QWidget *target, QStringList items, int current) {
    auto future = openMarkedList(target, items, current, false);
    auto waiting = controls::waitDialog(future);
    const QVariant r = co_await waiting;
    if (r.typeId() != QMetaType::Int) co_return std::nullopt;
    co_return r.toInt();
}

// The mark does not move here; it follows when settingsChanged triggers a rebuild.
QCoro::Task<void> FootswitchSettingsPage::chooseMode(int mode) {
    if (!m_controller) co_return;
    auto writing = setFootswitchByte(*m_controller, fsMode, mode);
    co_await writing;
}

QCoro::Task<void> FootswitchSettingsPage::pickFootswitch(int byteIndex) {
    QPointer<FootswitchSettingsPage> self(this);
    const bool ctrl = byteIndex == fsTip || byteIndex == fsRing;
    const QStringList labels = ctrl ? ctrlFunctionLabels() : stompFootswitchLabels();
    // The picker needs a row that exists: a stored 14 in the list of 12 stomp labels marks row 11,
    // "TAP".
    const int current = std::min(m_state.bytes[std::size_t(byteIndex)], int(labels.size()) - 1);
    QWidget *target = ctrl ? tile(byteIndex == fsTip ? QStringLiteral("TIP") : QStringLiteral("RING"))
                           : tile(QStringLiteral("stomp%1").arg(byteIndex));
    if (!target) co_return;
    auto picking = pickFrom(target, labels, current);
    const auto picked = co_await picking;
    // self is tested first because m_controller is a member and may be read only while the page
    // exists.
    if (!self || !picked || !m_controller) co_return;
    auto writing = setFootswitchByte(*m_controller, byteIndex, pickedIndexOrZero(labels, *picked));
    co_await writing;
}

QCoro::Task<void> FootswitchSettingsPage::pickPedalBlock() {
    QPointer<FootswitchSettingsPage> self(this);
    auto *target = tile(QStringLiteral("MODEL"));
    if (!target) co_return;
    auto picking = pickFrom(target, expBlockLabels(), std::min(m_state.bytes[fsExpBlock], int(expBlockLabels().size()) - 1));
    const auto picked = co_await picking;
    if (!self || !picked || !m_controller) co_return;
    auto flow = pickExpBlock(*m_controller, *picked);
    co_await flow;
}

QCoro::Task<void> FootswitchSettingsPage::pickParameter() {
    QPointer<FootswitchSettingsPage> self(this);
    auto *target = tile(QStringLiteral("PARAMETER"));
    // Empty parameter names mean that the record, the model list or a matching model is absent, so
    // there is nothing to offer.
    if (!target || m_state.paramNames.isEmpty() || m_state.userSlot) co_return;
    auto picking = pickFrom(target, m_state.paramNames, m_state.paramIndex);
    const auto picked = co_await picking;
    if (!self || !picked || !m_controller) co_return;
    // Carries the block type and the parameter index; minimum and maximum stay unset and addOne
    // keeps its default of true.
    FsChange change;
    change.blockType = m_state.pedalType;
    change.paramIndex = *picked;
    auto setting = setFs(*m_controller, change);
    co_await setting;
}

QCoro::Task<void> FootswitchSettingsPage::pickModel() {
    QPointer<FootswitchSettingsPage> self(this);
    if (!m_typeButton || m_state.modelNames.isEmpty()) co_return;
    // The routed page dims the window behind the model list.
    auto future = openMarkedList(m_typeButton, m_state.modelNames, m_state.modelPosition, m_routed);
    auto waiting = controls::waitDialog(future);
    const QVariant r = co_await waiting;
    if (!self || r.typeId() != QMetaType::Int || !m_controller) co_return;
    const ModelNumbering numbering = currentModelNumbering();
    const int position = r.toInt();
    // The picker returns a list position. On this product it is translated to the device's
    // numbering; on the others the position itself is passed on.
    const int number = numbering.zvk5m ? listPositionToDeviceNumber(numbering, m_state.pedalType, position) : position;
    if (!m_routed)
        engine::zdebug(QStringLiteral("activeIndex set %1 isEffectModChangeEq:%2").arg(number).arg(numbering.modSecondBank));
    FsChange change;
    change.blockType = m_state.pedalType;
    change.modelNumber = number;
    // The number is already final here, unlike the parameter and range changes, which leave addOne
    // at true.
    change.addOne = false;
    auto setting = setFs(*m_controller, change);
    co_await setting;
}

QCoro::Task<void> FootswitchSettingsPage::commitRange(int field, bool focusLost) {
    QPointer<FootswitchSettingsPage> self(this);
    if (focusLost) co_await engine::timers().sleep(kSettleMs);
    // Checked after the sleep because the page may be gone or its panel replaced by then. If a new
    // panel exists, its fields are the ones read below.
    if (!self || !m_min || !m_max) co_return;
    bool okMin = false, okMax = false;
    const int minimum = m_min->text().toInt(&okMin);
    int maximum = m_max->text().toInt(&okMax);
    // toInt fails for an empty field, and nothing is sent then. The field being left gets its last
    // committed or filled value back: with 80 shown before, an emptied MAX returns to 80.
    if (!okMin || !okMax) {
        QLineEdit *own = field == 0 ? m_min : m_max;
        if (own->text().isEmpty()) own->setText(QString::number(field == 0 ? m_shownMin : m_shownMax));
        co_return;
    }
    // The minimum wins, whichever field was edited: MIN 70 with MAX 50 is stored as 70 and 70.
    if (maximum < minimum) maximum = minimum;
    m_max->setText(QString::number(maximum));
    m_shownMin = minimum;
    m_shownMax = maximum;
    auto sending = sendRange();
    co_await sending;
}

void FootswitchSettingsPage::wheelRange(int field, int angleDelta) {
    if (!m_min || !m_max) return;
    bool okMin = false, okMax = false;
    int minimum = m_min->text().toInt(&okMin);
    int maximum = m_max->text().toInt(&okMax);
    if (!okMin || !okMax) {
        if (m_min->text().isEmpty()) m_min->setText(QString::number(m_shownMin));
        return;
    }
    // The field under the wheel wins and pushes the other along: from 50 and 50, one notch up on
    // MIN gives 51 and 51, one notch down on MAX gives 49 and 49.
    if (field == 0) {
        minimum = wheelStep(minimum, angleDelta);
        if (minimum > maximum) maximum = minimum;
    } else {
        maximum = wheelStep(maximum, angleDelta);
        if (maximum < minimum) minimum = maximum;
    }
    m_min->setText(QString::number(minimum));
    m_max->setText(QString::number(maximum));
    // Each notch restarts the wait. sendRange reads the fields when the timer fires, so the single
    // write carries the final values.
    m_wheelTimer.cancel();
    QPointer<FootswitchSettingsPage> self(this);
    m_wheelTimer = engine::timers().singleShot(kWheelDebounceMs, this, [self] {
        if (self) self->sendRange();
    });
}

QCoro::Task<void> FootswitchSettingsPage::sendRange() {
    QPointer<FootswitchSettingsPage> self(this);
    if (!m_controller || !m_min || !m_max) co_return;
    // Copied out of the page, like the values below, before the first suspension. After the wait
    // no member is used, so the coroutine can finish even if the page is destroyed meanwhile.
    QPointer<control::StompCommands> controller = m_controller;
    FsChange change;
    change.blockType = m_state.pedalType;
    change.minimum = m_min->text().toInt();
    change.maximum = m_max->text().toInt();
    control::uiPort().showLoading();
    auto setting = setFs(*controller, change);
    co_await setting;
    co_await engine::timers().sleep(kSettleMs);
    // Has to run for every showLoading above. It goes through the global port and not through the
    // page, so the overlay is also removed after the page has gone.
    control::uiPort().dismissLoading();
}

// The controller may be null: the page then shows its initial state and its taps write nothing.
QWidget *newFootswitchSettingsTab(control::StompCommands *controller, QWidget *parent) {
    auto *w = new SettingsSection(QStringLiteral("FS:"), new FootswitchSettingsPage(controller, control::modelOf(controller), false), parent);
    w->setObjectName(QStringLiteral("FootswitchSettingsTab"));
    return w;
}

QWidget *newFootswitchSettingsRoutePage(control::StompCommands *controller, QWidget *parent) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(controls::wi(120), 0, controls::wi(60), 0);
    // The two stretches divide the spare height 483 to 949, which places about a third of it (483
    // of 1432) above the page.
    v->addStretch(483);
    v->addWidget(new FootswitchSettingsPage(controller, control::modelOf(controller), true, body));
    v->addStretch(949);
    controls::TitledPageConfig c;
    c.body = body;
    c.showBack = true;
    c.backgroundColor = QColor(0x15, 0x15, 0x15);
    c.backgroundImage = frame::stompAssetPath(QStringLiteral("assets/image/icon/back_picture.png"));
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(QStringLiteral("fsPage_vk5a"));
    return page;
}

} // namespace zyvo::settings
