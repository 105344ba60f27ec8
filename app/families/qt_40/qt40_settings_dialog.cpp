/*
 * Builds the settings dialog as a strip of entries on the left and a stack of pages on the right,
 * both filled from one entry list, so that button i and page i belong together. A tap goes through
 * select(), which moves the highlight and turns the stack to the same index. When the model
 * reports changed settings, refresh() rebuilds both sides if the firmware check now gives a list
 * of another length. The dialog is shown through the shared dialog layer under kTag, and the close
 * button dismisses it by that same tag.
 */
#include "app/families/qt_40/qt40_settings_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/home/midi_settings_pages.h"
#include "app/settings/display_brightness.h"
#include "app/settings/output_mode.h"
#include "app/settings/qt40_display_picture.h"
#include "app/settings/qt40_setting_controls.h"
#include "app/settings/qt40_settings_pages.h"
#include "app/settings/settings_frames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::qt40 {

namespace {

QString text(const QString &key) { return settings::qt40SettingText(key); }

// The keys must match those in qt40SettingsDialogEntries() letter for letter. Pages are returned
// without a parent; the stack that build() adds them to takes ownership.
QWidget *pageFor(const QString &page, control::Qt40Commands *c) {
    if (page == QLatin1String("inputTrimPage_qt_40")) return settings::newQt40InputTrimTab(c);
    if (page == QLatin1String("outputModePage_qt_40")) return settings::newOutputModeSettingDialogWidget(c);
    if (page == QLatin1String("globalEqPage_qt_40")) return settings::newQt40GlobalEqTab(c);
    if (page == QLatin1String("expPage_qt_40")) return settings::newQt40ExpTab(c);
    if (page == QLatin1String("displayPage_qt_40")) return settings::newQt40DisplayTab(c);
    if (page == QLatin1String("brightPage_qt_40")) return settings::newBrightnessSettingWidget(c);
    if (page == QLatin1String("paraPage_qt_40")) return settings::newQt40ParaTab(c);
    if (page == QLatin1String("consolePage_qt_40")) return settings::newQt40ConsoleTab(c);
    if (page == QLatin1String("midiPage_qt_40")) {
        // This tab arrives as a title and a body instead of one finished widget, so it is wrapped
        // in a section here.
        const home::SettingsTabPage tab = home::midiSettingsTab(c);
        return new settings::SettingsSection(tab.title, tab.body, nullptr, true);
    }
    if (page == QLatin1String("otherPage_qt_40")) return settings::newQt40OtherSettingsTab(c);
    // An unknown key still yields a widget: with nothing added to the stack, each later page would
    // sit one index before its button.
    return new QWidget;
}

// One entry of the strip: the icon (when the picture exists), the label; the selected one is washed white.
class EntryButton : public QWidget {
public:
    // labelSize is a size before scaling: it passes through sp() and is held at 11 pixels or more,
    // as the icon is held at 18.
    EntryButton(const QString &icon, const QString &label, int labelSize, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        controls::ClickRegion::attach(this);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(controls::wi(40), 0, controls::wi(24), 0);
        h->setSpacing(controls::wi(40));
        auto *pic = new QLabel(this);
        const QPixmap pm(frame::withAssetRoot(QStringLiteral("plugins/qt_40/assets/image/settings/setting_ic/") + icon));
        const int side = std::max(18, controls::wi(108));
        pic->setFixedSize(side, side);
        if (!pm.isNull()) pic->setPixmap(pm.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else pic->hide(); // no picture: the label takes the room
        pic->setStyleSheet(QStringLiteral("background: transparent;"));
        h->addWidget(pic);
        m_label = new QLabel(label, this);
        m_label->setTextFormat(Qt::PlainText);
        QFont f = m_label->font();
        f.setPixelSize(std::max(11, controls::sp(labelSize)));
        f.setWeight(QFont::DemiBold);
        m_label->setFont(f);
        h->addWidget(m_label, 1);
        // Must come after m_label is created, since setSelected() restyles the label.
        setSelected(false);
    }
    // Changes both marks of selection: the label's colour through its style sheet, and the wash
    // through the repaint that update() requests.
    void setSelected(bool s) {
        m_selected = s;
        m_label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(s ? "white" : "#BBBBBB"));
        update();
    }
    QString label() const { return m_label->text(); }

protected:
    // An unselected entry paints nothing, leaving the dialog's own background in view. The wash is
    // white at 26 of 255, about a tenth, and lies under the icon and label because child widgets
    // are painted after their parent.
    void paintEvent(QPaintEvent *) override {
        if (!m_selected) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 26));
    }
    // A release outside the entry's rectangle does nothing, so sliding off before letting go
    // cancels the tap. Calling an empty std::function would throw, hence the second test.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QLabel *m_label = nullptr;
    bool m_selected = false;
};

} // namespace

std::vector<Qt40SettingsDialogEntry> qt40SettingsDialogEntries(bool firmware111) {
    std::vector<Qt40SettingsDialogEntry> out{
        {QStringLiteral("setting_ic_input.png"), QStringLiteral("Input"), QStringLiteral("inputTrimPage_qt_40")},
        {QStringLiteral("setting_ic_output.png"), QStringLiteral("Output"), QStringLiteral("outputModePage_qt_40")},
        {QStringLiteral("setting_ic_preeq.png"), QStringLiteral("Global Eq"), QStringLiteral("globalEqPage_qt_40")},
        {QStringLiteral("setting_ic_display.png"), QStringLiteral("Display"), QStringLiteral("displayPage_qt_40")},
        {QStringLiteral("setting_ic_bri.png"), QStringLiteral("Brightness"), QStringLiteral("brightPage_qt_40")},
        {QStringLiteral("setting_ic_para.png"), QStringLiteral("Parameter"), QStringLiteral("paraPage_qt_40")},
        {QStringLiteral("setting_ic_cosole.png"), QStringLiteral("Console"), QStringLiteral("consolePage_qt_40")},
        {QStringLiteral("setting_ic_midi.png"), QStringLiteral("MIDI Setting"), QStringLiteral("midiPage_qt_40")},
        {QStringLiteral("setting_ic_info.png"), QStringLiteral("Other"), QStringLiteral("otherPage_qt_40")},
    };
    // Position 3 puts the entry after Input, Output and Global Eq and before Display, which moves
    // from index 3 to 4. The list then has ten entries instead of nine.
    if (firmware111)
        out.insert(out.begin() + 3, {QStringLiteral("setting_ic_exp.png"), QStringLiteral("Exp Setup"), QStringLiteral("expPage_qt_40")});
    return out;
}

int qt40SettingsDialogLabelSize(const QString &languageCode) { return languageCode == QLatin1String("ru") ? 26 : 29; }

// A null model is accepted: nothing is connected, and build() then leaves out the
// firmware-dependent entry.
Qt40SettingsDialog::Qt40SettingsDialog(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QString::fromLatin1(kTag));
    setAttribute(Qt::WA_StyledBackground, false);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("settingsDialogTitleBar"));
    // The same height expression appears in paintEvent(), which draws the bar's background, and in
    // build(), which subtracts it from the row space; change all three together.
    bar->setFixedHeight(std::max(40, controls::wi(196)));
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(controls::wi(60), 0, controls::wi(40), 0);
    bh->addSpacing(controls::wi(60));
    auto *title = new QLabel(text(QStringLiteral("Settings")), bar);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    QFont tf = title->font();
    tf.setPixelSize(std::max(14, controls::sp(44)));
    title->setFont(tf);
    bh->addWidget(title, 1);
    auto *close = new QPushButton(QString::fromUtf8("✕"), bar);
    close->setObjectName(QStringLiteral("settingsDialogClose"));
    close->setFlat(true);
    controls::ClickRegion::attach(close);
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 20px; }"));
    connect(close, &QPushButton::clicked, this, [] { controls::DialogLayer::instance().dismiss(QString::fromLatin1(kTag)); });
    bh->addWidget(close);
    v->addWidget(bar);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_strip = new QWidget(this);
    m_strip->setFixedWidth(std::max(150, controls::wi(370)));
    // Constructing the layout with the strip as parent installs it there; build() casts it back to
    // QVBoxLayout, so the type must stay the same.
    new QVBoxLayout(m_strip);
    m_strip->layout()->setContentsMargins(0, 0, 0, 0);
    m_strip->layout()->setSpacing(0);
    body->addWidget(m_strip, 0, Qt::AlignTop);
    m_pages = new QStackedWidget(this);
    body->addWidget(m_pages, 1);
    v->addLayout(body, 1);
    if (model) connect(model, &control::FamilyController::settingsChanged, this, &Qt40SettingsDialog::refresh);
    // Comes last because build() fills the strip and the page stack made above.
    build();
}

// Row heights in build() derive from this hint, not from the actual size. If wi() returned its
// argument unchanged, a row would be (1178 - 196) / 10 = 98 pixels, and ten rows would take 980 of
// the 982 available.
QSize Qt40SettingsDialog::sizeHint() const { return {std::max(600, controls::wi(1500)), std::max(470, controls::wi(1178))}; }

void Qt40SettingsDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = controls::w(16);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, QColor(30, 30, 30)); // opaque: the home page must not show through the rows
    QPainterPath bar;
    const double barH = std::max(40, controls::wi(196));
    // The shape reaches 40 pixels below the bar and is clipped at barH, which keeps the bar's
    // lower edge square as long as the radius is at most 40. Taking at least the panel's radius
    // keeps the bar inside the panel's rounded top corners.
    bar.addRoundedRect(QRectF(0, 0, width(), barH + 40), std::max(r, controls::w(32)), std::max(r, controls::w(32)));
    p.save();
    p.setClipRect(QRectF(0, 0, width(), barH));
    p.fillPath(bar, QColor(13, 13, 13));
    p.restore();
}

QStringList Qt40SettingsDialog::entryPages() const {
    QStringList out;
    for (const auto &e : m_entries) out << e.page;
    return out;
}

// The pointer does not outlive a rebuild, as build() discards every page.
QWidget *Qt40SettingsDialog::currentPage() const { return m_pages->currentWidget(); }

void Qt40SettingsDialog::build() {
    const bool fw = m_model && m_model->firmwareAtLeast(QStringLiteral("1.1.1"));
    m_entries = qt40SettingsDialogEntries(fw);
    m_shownCount = int(m_entries.size());
    auto *layout = static_cast<QVBoxLayout *>(m_strip->layout());
    controls::clearLayout(layout, false);
    // removeWidget() takes a page out of the stack without deleting it. Deletion is deferred to
    // the event loop, so a page whose own handler led to this rebuild is not destroyed while still
    // running.
    while (m_pages->count() > 0) {
        QWidget *w = m_pages->widget(0);
        m_pages->removeWidget(w);
        w->deleteLater();
    }
    // These are plain pointers to the previous buttons; left in place, they would shift the new
    // buttons away from their page indexes.
    m_buttons.clear();
    const int labelSize = qt40SettingsDialogLabelSize(frame::currentAppLocale().canonicalLanguage());
    // A tenth of the body's height per entry.
    const int rowHeight = std::max(36, (sizeHint().height() - std::max(40, controls::wi(196))) / 10);
    // Every page is created here up front, not on first view. Each button captures its index,
    // which stays valid because buttons and pages are replaced together.
    for (int i = 0; i < int(m_entries.size()); ++i) {
        auto *b = new EntryButton(m_entries[std::size_t(i)].icon, text(m_entries[std::size_t(i)].labelKey), labelSize,
                                  [this, i] { select(i); }, m_strip);
        b->setObjectName(QStringLiteral("settingsEntry_") + m_entries[std::size_t(i)].page);
        b->setFixedHeight(rowHeight);
        layout->addWidget(b);
        m_buttons.push_back(b);
        m_pages->addWidget(pageFor(m_entries[std::size_t(i)].page, m_controller));
    }
    layout->addStretch(1);
    // Also applies the highlight, since new buttons start unselected. The clamp keeps the index
    // within the new list, 0 to 8 for nine entries.
    select(std::clamp(m_current, 0, int(m_entries.size()) - 1));
}

// An index outside the strip is ignored and the current page stays. The cast holds because build()
// puts nothing but EntryButton objects into m_buttons.
void Qt40SettingsDialog::select(int i) {
    if (i < 0 || i >= int(m_buttons.size())) return;
    m_current = i;
    for (int k = 0; k < int(m_buttons.size()); ++k) static_cast<EntryButton *>(m_buttons[std::size_t(k)])->setSelected(k == i);
    m_pages->setCurrentIndex(i);
}

// Comparing lengths is enough while the firmware flag is the one thing that alters the list. An
// entry that depended on something else without changing the count would go unnoticed here.
// Returning early spares the open pages from being rebuilt at every settings change.
void Qt40SettingsDialog::refresh() {
    const bool fw = m_model && m_model->firmwareAtLeast(QStringLiteral("1.1.1"));
    if (int(qt40SettingsDialogEntries(fw).size()) == m_shownCount) return;
    // Indexes from 3 on name different pages once the extra entry comes or goes, so the selection
    // returns to the first entry.
    m_current = 0;
    build();
}

void openQt40SettingsDialog(control::Qt40Commands *controller) {
    controls::DialogOptions o;
    // Must be the tag the close button passes to dismiss(), or that button would not find this
    // dialog.
    o.tag = QString::fromLatin1(Qt40SettingsDialog::kTag);
    o.keepSingle = true;
    o.maskColour = QColor(0, 0, 0, 117);
    o.closeOnMaskTap = true;
    controls::DialogLayer::instance().showCustom(new Qt40SettingsDialog(controller, control::modelOf(controller)), o);
}

} // namespace zyvo::families::qt40
