/*
 * Builds the app's update dialog and its version history dialog. The update dialog picks one of
 * two views in its constructor, from the shared app-update state, and its buttons then work on the
 * release record it was handed. The history dialog starts an asynchronous load from its
 * constructor and swaps its content as the load goes from waiting to a list or to nothing. Both
 * take texts through updateDialogText and scaled sizes through the helpers at the top, so a dialog
 * keeps the language and scale it was built with. installAppUpdateDialog registers the builder
 * that turns a version check reply into an update dialog.
 */
#include "app/cloud/views/app_update_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/app_dialogs.h"
#include "app/cloud/app_update.h"
#include "app/cloud/release_list.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"
#include "app/controls/view_helpers.h"
#include "app/controls/view_parts.h"
#include "app/controls/web_view.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "engine/logger.h"

#include <QPointer>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

// Scales a design measure and never goes below least, so a small window can't shrink a margin to
// nothing or a dialog to an unreadable width. For unit(72, 24), a scaled value of 18 gives 24 and
// one of 50 stays 50.
int unit(double v, int least = 1) { return qMax(least, controls::wi(v)); }
const QColor kAccent(0x74, 0xEC, 0xED);
const QColor kImportant = QColor::fromRgbF(0.98f, 0.82f, 0.23f);

QLabel *label(const QString &text, int size, const QColor &colour, bool bold = false, QWidget *parent = nullptr) {
    return controls::styledLabel(text, colour, qMax(8, controls::sp(size)), bold, parent, controls::LabelColour::sheet);
}

// Callers pass colours, border and radius in the style and leave the font out: a font size in a Qt
// style sheet would win over the pixel size set here, and the text would stop following the screen
// scale.
QPushButton *button(const QString &text, const QString &style, QWidget *parent = nullptr) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    b->setFlat(true);
    QFont f = b->font();
    f.setPixelSize(qMax(8, controls::sp(28)));
    f.setBold(true);
    b->setFont(f);
    b->setMinimumHeight(unit(72, 24));
    b->setMinimumWidth(unit(220, 60));
    b->setStyleSheet(style);
    return b;
}

QPushButton *link(const QString &text, QWidget *parent = nullptr) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    b->setFlat(true);
    QFont f = b->font();
    f.setPixelSize(qMax(8, controls::sp(24)));
    f.setUnderline(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,186); border: none; background: transparent; }"));
    return b;
}

// A thin scroll bar that is always shown, dark on the dialog.
const QString kThinScrollBar = QStringLiteral(
    "QScrollBar:vertical { background: #333333; width: 6px; margin: 0; border: none; border-radius: 3px; }"
    "QScrollBar::handle:vertical { background: #74ECED; min-height: 20px; border-radius: 3px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { height: 0; border: none; background: none; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

QWidget *divider(QWidget *parent) {
    auto *d = new QWidget(parent);
    d->setFixedHeight(1);
    d->setAttribute(Qt::WA_StyledBackground);
    d->setStyleSheet(QStringLiteral("background: #444444;"));
    return d;
}

// A round mark: a check in a circle outline (up to date) or an exclamation in a filled circle (update).
class MarkIcon : public QWidget {
public:
    // Both sides come from the same scaled value, which keeps the widget square and the check's
    // outline a circle rather than an ellipse.
    MarkIcon(bool check, QColor colour, QWidget *parent) : QWidget(parent), m_check(check), m_colour(colour) {
        setFixedSize(unit(120, 32), unit(120, 32));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen follows the icon: 120 px wide gives about 8.6, 32 px about 2.3. The rectangle is
        // then inset by a full pen width, because half of a stroke lies outside its path and would
        // otherwise be clipped at the widget's edge.
        const double pen = qMax(2.0, width() / 14.0);
        const QRectF r = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
        if (m_check) {
            p.setPen(QPen(m_colour, pen));
            p.drawEllipse(r);
            QPainterPath tick;
            // The three points are fractions of the inset rectangle, so the tick keeps its shape
            // at any icon size. Its own pen adds round caps and joins, which the outline doesn't
            // need.
            tick.moveTo(r.left() + r.width() * 0.28, r.top() + r.height() * 0.52);
            tick.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.68);
            tick.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.36);
            p.setPen(QPen(m_colour, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(m_colour);
            p.drawRoundedRect(r, r.width() * 0.3, r.height() * 0.3);
            p.setPen(QPen(QColor(0x1E, 0x1E, 0x1E), pen * 1.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.25), QPointF(r.center().x(), r.top() + r.height() * 0.58));
            // With a round cap, a single point is painted as a disc as wide as the pen; this makes
            // the dot under the stroke.
            p.drawPoint(QPointF(r.center().x(), r.top() + r.height() * 0.76));
        }
    }

private:
    bool m_check;
    QColor m_colour;
};

// Folds three cases into an empty string: no release, a release without a time, and a time that
// gives no valid date. Labels can therefore append the result without a check.
QString dateText(const std::optional<AppRelease> &release) {
    return release ? formatUnixDate(release->publishedAtTs, QStringLiteral("-")).value_or(QString()) : QString();
}

// Needs the dialog's object name to be set already, since the name becomes the selector. Selecting
// by name also keeps the background and the rounded corners off the child widgets, which a bare
// rule would reach too.
void frameDialog(QWidget *dialog) {
    dialog->setAttribute(Qt::WA_StyledBackground);
    dialog->setStyleSheet(QStringLiteral("#%1 { background: #262626; border-radius: %2px; }")
                              .arg(dialog->objectName())
                              .arg(unit(20, 4)));
}

QWidget *titleStrip(const QString &text, QWidget *parent) {
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("updateTitleStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    // One arg call fills both places marked %1. The radius is the same unit(20, 4) that
    // frameDialog uses; change the two together, or the strip's corners no longer match the
    // dialog's.
    strip->setStyleSheet(QStringLiteral("#updateTitleStrip { background: #3A3A3A; border-top-left-radius: %1px; border-top-right-radius: %1px; }")
                             .arg(unit(20, 4)));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(unit(40), unit(20), unit(40), unit(20));
    row->addWidget(label(text, 32, Qt::white, true, strip));
    return strip;
}

} // namespace

// Asks has before text, so a key that the first table lacks goes on to the second table. The
// tables are looked up on each call and not kept, so a dialog built later uses the tables present
// then.
QString updateDialogText(const QString &key) {
    if (const auto texts = frame::appTextsOrNull(); texts && texts->has(key)) return texts->text(key);
    return frame::l10nOf().text(key);
}

// A new random number, from 0 up to but not including 1, is drawn per call, so two presses for one
// release normally give different addresses. Past the two early exits, the result is whatever the
// browser call reports.
bool openWebLinkNoCache(const std::optional<AppRelease> &release) {
    if (!release) return false;
    const auto address = updateLinkFor(release->macOSUrl, release->downloadUrl, QRandomGenerator::global()->generateDouble());
    if (!address) return false;
    return controls::openInSystemBrowser(*address);
}

std::optional<QString> formatUnixDate(std::optional<qint64> seconds, const QString &separator) {
    if (!seconds) return std::nullopt;
    // The conversion uses the machine's local time zone, so one release can show neighbouring days
    // on two machines. In UTC, 86400 seconds gives 1970/01/02.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(*seconds);
    if (!at.isValid()) return std::nullopt;
    // The separator goes in after formatting. Placed in the pattern itself, a letter such as d or
    // M would be read as a date field.
    return at.toString(QStringLiteral("yyyy/MM/dd")).replace(QLatin1Char('/'), separator);
}

// ---------------------------------------------------------------- update dialog

QColor AppUpdateDialog::warningColour(const std::optional<AppRelease> &release) {
    // The comparison binds tighter than the conditional, so a missing release takes the accent
    // colour without its status being read.
    return release && release->status == 1 ? kImportant : kAccent;
}

AppUpdateDialog::AppUpdateDialog(std::optional<AppRelease> release, QWidget *parent)
    : TaggedDialogView(kAppUpdateDialogTag, parent), m_release(std::move(release)) {
    setObjectName(QStringLiteral("appUpdateDialog"));
    frameDialog(this);
    // The view follows the shared state, not the record, and is fixed from here on. The record may
    // be absent in either view, which is why the code below tests m_release before reading it.
    m_update = appUpdateState().hasUpdate();
    setFixedWidth(unit(1100, 320));
    auto *column = new QVBoxLayout(this);
    // No margin at the top and sides, so that the title strip reaches the dialog's edges. The
    // content gets its side margins from the body layout instead.
    column->setContentsMargins(0, 0, 0, unit(40));
    column->setSpacing(unit(20));
    column->addWidget(titleStrip(updateDialogText(QStringLiteral("App Update")), this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(unit(50), 0, unit(50), 0);
    body->setSpacing(unit(20));
    column->addLayout(body);
    const QString appVersion = frame::appVersionLabel();
    const QString current = updateDialogText(QStringLiteral("Current Version"));
    const QString released = updateDialogText(QStringLiteral("Release Date"));

    // Made before the branch because both views use it: centred at the bottom when up to date, at
    // the top right when there is an update.
    auto *history = link(updateDialogText(QStringLiteral("Version History")), this);
    connect(history, &QPushButton::clicked, this, [this] { pressHistory(); });

    if (!m_update) {
        auto *top = new QHBoxLayout;
        top->addStretch(1);
        auto *download = link(updateDialogText(QStringLiteral("Download")), this);
        // Set in this view alone; the Later and Update pointers are set in the other. A caller of
        // these accessors has to expect null for a button that belongs to the view not shown.
        m_downloadLink = download;
        connect(download, &QPushButton::clicked, this, [this] { pressDownload(); });
        top->addWidget(download);
        body->addLayout(top);
        body->addWidget(new MarkIcon(true, kAccent, this), 0, Qt::AlignHCenter);
        m_headline = label(updateDialogText(QStringLiteral("Already up to date")), 34, Qt::white, true, this);
        m_headline->setAlignment(Qt::AlignCenter);
        body->addWidget(m_headline);
        m_versionLine = label(current + QStringLiteral(": ") + appVersion + QStringLiteral("      ") + released +
                                  QStringLiteral(": ") + dateText(m_release),
                              26, QColor(0xBB, 0xBB, 0xBB), false, this);
        m_versionLine->setAlignment(Qt::AlignCenter);
        body->addWidget(m_versionLine);
        body->addWidget(history, 0, Qt::AlignHCenter);
    } else {
        auto *top = new QHBoxLayout;
        top->addStretch(1);
        top->addWidget(history);
        body->addLayout(top);
        body->addWidget(new MarkIcon(false, warningColour(m_release), this), 0, Qt::AlignHCenter);
        // The same status test as in warningColour. Keep them equal, so that the yellow icon and
        // the important headline appear together.
        const bool important = m_release && m_release->status == 1;
        m_headline = label(updateDialogText(important ? QStringLiteral("Important Update") : QStringLiteral("Discover a New Version")),
                           34, Qt::white, true, this);
        m_headline->setAlignment(Qt::AlignCenter);
        body->addWidget(m_headline);
        if (m_release && !m_release->description.isEmpty()) {
            auto *d = label(m_release->description, 26, QColor(0xBB, 0xBB, 0xBB), false, this);
            d->setAlignment(Qt::AlignCenter);
            d->setWordWrap(true);
            body->addWidget(d);
        }
        body->addWidget(divider(this));
        auto *row = new QHBoxLayout;
        const QString version = m_release ? frame::formatVersionText(m_release->version) : QString();
        row->addWidget(label(updateDialogText(QStringLiteral("Latest version")) + QStringLiteral(":"), 28, Qt::white, true, this));
        row->addWidget(label(QStringLiteral("v") + version, 28, kAccent, true, this));
        auto *tag = label(updateDialogText(QStringLiteral("New")), 20, kAccent, false, this);
        tag->setStyleSheet(QStringLiteral("color: #74ECED; border: 1px solid #74ECED; border-radius: 4px; padding: 1px 6px;"));
        row->addWidget(tag);
        row->addStretch(1);
        auto *lines = new QVBoxLayout;
        m_versionLine = label(current + QStringLiteral(": ") + appVersion, 24, QColor(0xBB, 0xBB, 0xBB), false, this);
        lines->addWidget(m_versionLine);
        lines->addWidget(label(released + QStringLiteral(": ") + dateText(m_release), 24, QColor(0xBB, 0xBB, 0xBB), false, this));
        row->addLayout(lines);
        body->addLayout(row);
        body->addWidget(divider(this));
        body->addWidget(label(updateDialogText(QStringLiteral("Update Description")), 28, Qt::white, true, this));
        // Created without a parent: the scroll area takes ownership in setWidget below.
        auto *notes = new QWidget;
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setStyleSheet(QStringLiteral("#releaseNotes { background: transparent; }"));
        auto *noteColumn = new QVBoxLayout(notes);
        noteColumn->setContentsMargins(0, 0, unit(20), 0);
        for (const QString &line : releaseNotes()) {
            auto *l = label(QStringLiteral("\u25CF  ") + line, 24, QColor(0xDD, 0xDD, 0xDD), false, notes);
            l->setWordWrap(true);
            noteColumn->addWidget(l);
        }
        // Takes up the spare height, so a few short notes stay at the top instead of spreading
        // over the area.
        noteColumn->addStretch(1);
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("releaseNotesScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the notes follow the viewport's width, which the word wrap of the lines depends on.
        // Without it the widget would keep its own preferred size.
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setStyleSheet(QStringLiteral("#releaseNotesScroll { background: transparent; }") + kThinScrollBar);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(notes);
        // The two bounds let the area grow with the dialog up to a point, after which a long list
        // scrolls rather than pushing the buttons off the screen.
        scroll->setMinimumHeight(unit(220, 60));
        scroll->setMaximumHeight(unit(440, 120));
        body->addWidget(scroll);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *later = button(updateDialogText(QStringLiteral("Later")),
                             QStringLiteral("QPushButton { color: #FF7BA9; border: 2px solid #FF7BA9; border-radius: 8px; background: transparent; }"),
                             this);
        m_laterButton = later;
        connect(later, &QPushButton::clicked, this, [this] { pressLater(); });
        buttons->addWidget(later);
        buttons->addSpacing(unit(24));
        auto *update = button(updateDialogText(QStringLiteral("Update Now")),
                              QStringLiteral("QPushButton { color: #101010; border: none; border-radius: 8px; background: #74ECED; }"), this);
        m_updateButton = update;
        connect(update, &QPushButton::clicked, this, [this] { pressUpdate(); });
        buttons->addWidget(update);
        body->addLayout(buttons);
    }
}

QString AppUpdateDialog::headline() const { return m_headline ? m_headline->text() : QString(); }
// What this returns depends on the view: the up-to-date line holds the version and the release
// date, while the update view's line holds the current version alone and shows the date in a
// separate label.
QString AppUpdateDialog::versionLine() const { return m_versionLine ? m_versionLine->text() : QString(); }
QStringList AppUpdateDialog::releaseNotes() const { return m_release ? m_release->releaseNotes : QStringList(); }

void AppUpdateDialog::pressUpdate() { openWebLinkNoCache(m_release); }
void AppUpdateDialog::pressDownload() { openWebLinkNoCache(m_release); }
// Dismisses by tag through the dialog layer instead of closing the widget directly, so the layer
// takes part in removing what it shows.
void AppUpdateDialog::pressLater() { controls::DialogLayer::instance().dismiss(tag(), true); }
void AppUpdateDialog::pressHistory() { openVersionHistoryDialog(); }

// ---------------------------------------------------------------- version history

namespace {
// A standard exception is logged and turned into an empty list, as is a reply without a value. The
// history dialog therefore shows its no-data text after a failure and doesn't stay on the loading
// text.
QCoro::Task<QList<AppRelease>> loadFromState() {
    try {
        auto fetch = appUpdateState().getAppUpdateVersions();
        const auto releases = co_await fetch;
        co_return releases.value_or(QList<AppRelease>());
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getAppUpdateVersions error ") + QString::fromUtf8(e.what()));
    }
    co_return QList<AppRelease>();
}
} // namespace

VersionHistoryDialog::VersionHistoryDialog(Loader loader, QWidget *parent)
    : TaggedDialogView(kVersionHistoryDialogTag, parent) {
    setObjectName(QStringLiteral("versionHistoryDialog"));
    frameDialog(this);
    setFixedWidth(unit(1100, 320));
    setMinimumHeight(unit(500, 160));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(unit(50), unit(40), unit(50), unit(40));
    column->setSpacing(unit(24));
    m_body = new QVBoxLayout;
    column->addLayout(m_body, 1);
    auto *close = button(updateDialogText(QStringLiteral("Close")),
                         QStringLiteral("QPushButton { color: #101010; border: none; border-radius: 8px; background: #74ECED; }"), this);
    m_close = close;
    connect(close, &QPushButton::clicked, this, [this] { controls::DialogLayer::instance().dismiss(tag(), true); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    // m_body must exist by now, since rebuild puts the content there. m_loading starts as true, so
    // this first pass shows the loading text.
    rebuild();
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. A loader that finishes without suspending makes loaded fire inside this constructor,
    // so a caller should look at loading() before waiting for the signal.
    load(loader ? std::move(loader) : Loader(&loadFromState));
}

// The loader is taken by value so that it lives in the coroutine's frame. A lambda with captures
// must outlast the task it returned, and a reference could dangle once the constructor has ended.
QCoro::Task<void> VersionHistoryDialog::load(Loader loader) {
    const QPointer<QObject> alive(this);
    m_loading = true;
    rebuild();
    auto task = loader();
    QList<AppRelease> releases = co_await task;
    // The dialog may have been closed during the wait. This test has to stay ahead of any member
    // access, because the coroutine resumes even when its object is gone.
    if (!alive) co_return;
    // The list and the flag are set before rebuild, which picks its view from them, and loaded
    // comes last so that its listeners find the new rows in place.
    m_releases = std::move(releases);
    m_loading = false;
    rebuild();
    emit loaded();
}

QString VersionHistoryDialog::emptyText() const { return updateDialogText(QStringLiteral("No data")); }

// Built from the data, not read back from the labels, so it must be kept in step with rebuild.
// Title "A" with notes "x" and "y" gives three lines, "A", "x" and "y", the last followed by " | "
// and the formatted version.
QStringList VersionHistoryDialog::rowTexts() const {
    QStringList out;
    for (const auto &r : m_releases) {
        QStringList left{r.title.isEmpty() ? formatUnixDate(r.publishedAtTs).value_or(QString()) : r.title};
        left << r.releaseNotes;
        out << left.join(QLatin1Char('\n')) + QStringLiteral(" | ") + frame::formatVersionText(r.version);
    }
    return out;
}

// Replaces the content widget as a whole instead of updating it. The old one leaves the layout
// first, so the new one takes its place at once, and its deletion waits for the event loop.
void VersionHistoryDialog::rebuild() {
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
    }
    if (m_loading) {
        m_content = label(updateDialogText(QStringLiteral("Loading...")), 26, Qt::white, false, this);
        static_cast<QLabel *>(m_content)->setAlignment(Qt::AlignCenter);
    } else if (m_releases.isEmpty()) {
        m_content = label(emptyText(), 28, QColor(0xBB, 0xBB, 0xBB), false, this);
        static_cast<QLabel *>(m_content)->setAlignment(Qt::AlignCenter);
    } else {
        auto *box = new QWidget(this);
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(label(updateDialogText(QStringLiteral("Version History")), 32, Qt::white, true, box));
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("versionRows"));
        list->setStyleSheet(QStringLiteral("#versionRows { background: transparent; }"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, unit(20), 0);
        rows->setSpacing(0);
        for (const auto &r : m_releases) {
            auto *row = new QWidget(list);
            // The rows share one object name, so the same rule matches each of them. Being tied to
            // the name, the bottom border isn't repeated under the labels inside a row.
            row->setObjectName(QStringLiteral("versionRow"));
            row->setAttribute(Qt::WA_StyledBackground);
            row->setStyleSheet(QStringLiteral("#versionRow { border-bottom: 1px solid rgb(58, 58, 60); background: transparent; }"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, unit(16), 0, unit(16));
            auto *left = new QVBoxLayout;
            left->addWidget(label(r.title.isEmpty() ? formatUnixDate(r.publishedAtTs).value_or(QString()) : r.title, 26, Qt::white, true, row));
            for (const QString &line : r.releaseNotes) {
                auto *l = label(line, 22, QColor(0xBB, 0xBB, 0xBB), false, row);
                l->setWordWrap(true);
                left->addWidget(l);
            }
            h->addLayout(left, 1);
            auto *version = label(frame::formatVersionText(r.version), 26, kAccent, true, row);
            // A fixed width makes the versions line up as a column; the text on the left takes the
            // remaining width through its stretch of 1.
            version->setFixedWidth(unit(200, 60));
            version->setAlignment(Qt::AlignRight | Qt::AlignTop);
            h->addWidget(version);
            rows->addWidget(row);
        }
        rows->addStretch(1);
        auto *scroll = new QScrollArea(box);
        scroll->setObjectName(QStringLiteral("versionScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setStyleSheet(QStringLiteral("#versionScroll { background: transparent; }") + kThinScrollBar);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(list);
        scroll->setMinimumHeight(unit(500, 150));
        col->addWidget(scroll, 1);
        m_content = box;
    }
    m_body->addWidget(m_content, 1);
}

// The tag is tested before the dialog is made, because constructing one already starts a load.
// When a history dialog is open, the loader passed here is dropped unused.
void openVersionHistoryDialog(VersionHistoryDialog::Loader loader) {
    if (controls::isCustomOrAttachedDialogOpen(kVersionHistoryDialogTag)) return;
    showAppDialog(new VersionHistoryDialog(std::move(loader)), kVersionHistoryDialogTag);
}

void installAppUpdateDialog() {
    // Passes on just the latest release; the other arguments are ignored. Whether the dialog shows
    // an update is decided in its constructor from the app-update state, not from this reply.
    setAppUpdatePageBuilder([](const VersionCheckReply &reply, bool, bool, const QString &) -> QWidget * {
        return new AppUpdateDialog(reply.latest);
    });
}

} // namespace zyvo::cloud
