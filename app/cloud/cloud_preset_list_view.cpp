/*
 * Shows one list of cloud presets, public or the user's own, in dialog or page form, and keeps it
 * in step with a library controller. The library's changed signal leads to rebuild(), which reads
 * the list controller's state, failure text, items and end flag and passes them to the refresh
 * list and the cards. Loads work on the list controller, not on the widgets, so the view redraws
 * from there. A tapped card runs openDetail(), which marks that card by its index until the dialog
 * ends. Callbacks and coroutines hold guarded pointers, because the view can go while a load or
 * dialog is still running.
 */
#include "app/cloud/cloud_preset_list_view.h"
#include "app/cloud/preset_detail_dialog.h"

#include "app/catalog/shared_preset_page_hooks.h"
#include "app/cloud/cloud_preset_actions.h"
#include "app/cloud/cloud_services.h"
#include "app/controls/view_helpers.h"
#include "app/frame/service_registry.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/refresh_list.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

// The error view: that the list did not load, why when it is known, and that a tap tries again (the whole
// view retries).
QString loadFailedText(const QString &why) {
    QStringList lines{frame::l10nOf().text(QStringLiteral("Load failed"))};
    // A reason that equals the heading is left out so the same line is not shown twice. With
    // "timeout" as the reason the text has three lines, with an empty or blank one two.
    if (!why.trimmed().isEmpty() && why.trimmed() != lines.first()) lines << why.trimmed();
    lines << frame::l10nOf().text(QStringLiteral("Try again"));
    return lines.join(QLatin1Char('\n'));
}

QLabel *whiteText(const QString &text, double designSize, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    // Plain text keeps Qt from reading a text that looks like markup as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    // QFont does not accept a pixel size of zero or less, so a strongly scaled-down size stops at
    // 1.
    f.setPixelSize(qMax(1, controls::sp(designSize)));
    l->setFont(f);
    QPalette p = l->palette();
    QColor c(Qt::white);
    c.setAlphaF(0.6f);
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

} // namespace

// Success wins over noMore: (true, true) still ends as a success. A load that succeeded and also
// reached the end therefore has to finish the indicator directly, as loadNextPresetPage() does.
void finishPresetListLoad(CloudPresetListController &list, bool success, bool noMore) {
    using R = RefreshIndicatorController::Result;
    list.indicator().finish(success ? R::success : (noMore ? R::noMore : R::fail));
}

// The list comes in by reference and can be destroyed while the page is on its way, so it is
// watched through a guarded pointer and not touched after the wait until that has been checked.
QCoro::Task<void> loadNextPresetPage(CloudPresetListController &list) {
    QPointer<CloudPresetListController> guard(&list);
    list.state = CloudListState::loading;
    const ListRefreshOptions options{};
    auto fetch = list.loadPage(options);
    const CloudPresetPage page = co_await fetch;
    if (!guard) co_return;
    if (!page.success) {
        list.state = CloudListState::loadError;
        finishPresetListLoad(list, false);
    } else {
        list.state = CloudListState::loadSuccess;
        // The page number moves on only after a success; a failed load leaves it where it was.
        ++list.pageNumber;
        // A short page counts as the last one even without the end flag: 13 items against a page
        // size of 20 end the list, while a full 20 without the flag leave it open.
        const bool fewer = page.items && page.items->size() < CloudPresetQueries::kPageSize;
        if (fewer || page.isEnd) list.indicator().finish(RefreshIndicatorController::Result::noMore);
        else finishPresetListLoad(list, true);
    }
    // Runs after a failure as well, so listeners also learn of the loadError state.
    auto notify = list.notifyPresetList(options);
    co_await notify;
}

CloudPresetListView::CloudPresetListView(CloudPresetListViewConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    // Without a library of its own the view shows the app's.
    if (!m_config.library) m_config.library = frame::appServices().find<CloudLibraryController>();
    // When the registry has no library either, the view makes and owns one. In the other cases the
    // pointer is borrowed. After this step it is set, and list(), watched() and rebuild() use it
    // without a check.
    if (!m_config.library) {
        m_ownLibrary = std::make_unique<CloudLibraryController>(cloudServices().core());
        m_config.library = m_ownLibrary.get();
    }
    if (!m_config.openDetail) {
        // The default dialog opener watches the library, so a tap after the library has gone does
        // nothing.
        QPointer<CloudLibraryController> library(m_config.library);
        m_config.openDetail = [library](CloudPresetPtr preset, bool ownList,
                                        CloudDownloadTaskPtr download) -> QCoro::Task<void> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto library, CloudPresetPtr preset, bool ownList, CloudDownloadTaskPtr download) -> QCoro::Task<void> {
                if (!library) co_return;
                auto show = showPresetDetailDialog(preset, *library, ownList, download, library->actions().cardActions());
                co_await show;
            }(library, preset, ownList, download);
        };
    }
    setObjectName(m_config.ownPresets ? QStringLiteral("myPresetList") : QStringLiteral("publicPresetList"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_signIn = whiteText(frame::l10nOf().text(QStringLiteral("Please log in first")), 56, this);
    m_signIn->setObjectName(QStringLiteral("signInPrompt"));
    outer->addWidget(m_signIn);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("presetListContent"));
    m_contentLayout = new QVBoxLayout(m_content);
    const bool dialog = m_config.form == PresetListForm::dialog;
    if (m_config.ownPresets) m_contentLayout->setContentsMargins(controls::wi(16), 0, controls::wi(16), controls::wi(30));
    else if (dialog) m_contentLayout->setContentsMargins(controls::wi(32), 0, controls::wi(32), controls::wi(60));
    else m_contentLayout->setContentsMargins(controls::wi(26), 0, controls::wi(26), controls::wi(30));
    m_contentLayout->setSpacing(controls::wi(16)); // the fixed separator between cards

    QPointer<CloudPresetListView> self(this);
    auto refresh = [self]() -> QCoro::Task<void> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto self) -> QCoro::Task<void> {
            if (!self) co_return;
            auto run = self->list().refreshPresetList(ListRefreshOptions{true});
            co_await run;
        }(self);
    };
    // Stays empty in the dialog form, which gets no pull-up load. The public dialog list continues
    // through onScrolled() instead.
    std::function<QCoro::Task<void>()> load;
    if (!dialog) {
        load = [self]() -> QCoro::Task<void> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto self) -> QCoro::Task<void> {
                if (!self) co_return;
                auto run = loadNextPresetPage(self->list());
                co_await run;
            }(self);
        };
    }
    controls::EmptyViewConfig empty;
    empty.text = frame::l10nOf().text(QStringLiteral("No data"));
    // Only the starting text, without a reason; each rebuild() that shows the list sets it again
    // with the list's current failure.
    empty.errorText = loadFailedText({});
    empty.textStyle = controls::TextStyle{Qt::white, double(controls::sp(32)), 400};
    empty.onTap = [self] {
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        if (self) self->list().refreshPresetList(ListRefreshOptions{true});
    };
    m_refresh = new controls::RefreshList(m_content, refresh, load, empty, this);
    // The list lies on whatever the page behind it paints.
    m_refresh->scrollArea()->viewport()->setAutoFillBackground(false);
    QScrollBar *bar = m_refresh->scrollArea()->verticalScrollBar();
    bar->setFixedWidth(dialog ? 4 : 2);
    outer->addWidget(m_refresh);

    if (dialog && !m_config.ownPresets) {
        // Passes default options, unlike the refresh above, which passes true.
        m_loadMore = std::make_unique<catalog::SharedPresetLoadMore>([self]() -> QCoro::Task<void> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto self) -> QCoro::Task<void> {
                if (!self) co_return;
                auto run = self->list().refreshPresetList(ListRefreshOptions{});
                co_await run;
            }(self);
        });
        connect(bar, &QScrollBar::valueChanged, this, &CloudPresetListView::onScrolled);
    }
    if (m_config.library) connect(m_config.library, &CloudLibraryController::changed, this, &CloudPresetListView::onLibraryChanged);
    // The snapshot is taken before the first build, so a later signal that changes nothing watched
    // does not cause a second one in the public views.
    m_watched = watched();
    rebuild();
}

// Qt deletes child widgets in the base class destructor, which runs after the members,
// m_ownLibrary among them, are gone. Deleting the refresh list here puts the cards ahead of that.
CloudPresetListView::~CloudPresetListView() {
    // The cards go before a library the view made for itself.
    delete m_refresh.data();
}

CloudPresetListController &CloudPresetListView::list() const {
    return m_config.ownPresets ? m_config.library->ownList() : m_config.library->publicList();
}

// Covers both lists and the sign-in state, so a public view also rebuilds when only the own list
// or the sign-in changes.
CloudPresetListView::Watched CloudPresetListView::watched() const {
    return {m_config.library->publicList().watched(), m_config.library->ownList().watched(), m_config.library->signedIn()};
}

void CloudPresetListView::onLibraryChanged() {
    // The own views rebuild on every signal; the public ones first compare snapshots and skip the
    // work when nothing watched has changed.
    if (m_config.ownPresets) {
        rebuild();
        return;
    }
    const Watched now = watched();
    if (m_watched && *m_watched == now) return;
    m_watched = now;
    rebuild();
}

// isHidden() tells whether the label itself was hidden, so the answer is right even before the
// view is on screen, when isVisible() would be false.
bool CloudPresetListView::showsSignInPrompt() const { return m_signIn && !m_signIn->isHidden(); }
bool CloudPresetListView::showsEmptyText() const { return m_content && m_content->findChild<QLabel *>(QStringLiteral("noDataText")); }
bool CloudPresetListView::showsNoMoreRow() const { return m_content && m_content->findChild<QLabel *>(QStringLiteral("noMoreRow")); }

// Qt lists children in the order they were added, and rebuild() relies on that to pair the card at
// position i with item i.
QList<CloudPresetCard *> CloudPresetListView::cards() const {
    return m_content ? m_content->findChildren<CloudPresetCard *>(QString(), Qt::FindDirectChildrenOnly) : QList<CloudPresetCard *>{};
}

void CloudPresetListView::rebuild() {
    ++m_rebuilds;
    CloudLibraryController &library = *m_config.library;
    const bool signInOnly = m_config.ownPresets && !library.signedIn();
    m_signIn->setVisible(signInOnly);
    m_refresh->setVisible(!signInOnly);
    // Signed out, the cards stay as they are under the hidden list; the next rebuild after signing
    // in brings them up to date.
    if (signInOnly) return;

    CloudPresetListController &l = list();
    m_refresh->setErrorText(loadFailedText(l.failure));
    m_refresh->setState(l.state);
    // Cards are kept and given their new configuration, so a card on screen redraws only when its record
    // changed; rows beyond the list go.
    QList<CloudPresetCard *> existing = cards();
    // Empties the layout but keeps the cards. The text rows are deleted and made afresh below, and
    // the taken items are deleted here because takeAt() hands over their ownership. Deleting a
    // layout item does not delete its widget.
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *w = item->widget(); w && !qobject_cast<CloudPresetCard *>(w)) delete w;
        delete item;
    }
    if (l.items.isEmpty()) {
        // A card's own tap can lead here through openDetail(), so cards are removed with
        // deleteLater() and not while their handler may still be running.
        for (CloudPresetCard *card : existing) card->deleteLater();
        auto *empty = whiteText(frame::l10nOf().text(QStringLiteral("No data")), 32, m_content);
        empty->setObjectName(QStringLiteral("noDataText"));
        // On the page the text is pushed down by a stretch and held above the bottom by a fixed
        // space; in the dialog the label fills the whole area and centres its text.
        if (m_config.form == PresetListForm::page) {
            m_contentLayout->addStretch(1);
            m_contentLayout->addWidget(empty);
            m_contentLayout->addSpacing(controls::wi(480));
        } else {
            m_contentLayout->addWidget(empty, 1);
        }
        return;
    }
    QPointer<CloudPresetListView> self(this);
    for (int i = 0; i < l.items.size(); ++i) {
        CloudPresetCardConfig card;
        card.preset = l.items[i];
        // The mark follows the position and not the preset: if the list changes while the dialog
        // is open, whichever item is then at that index shows as selected.
        card.selected = m_openIndex && *m_openIndex == i;
        card.ownList = m_config.ownPresets;
        card.hoverOpacity = 0.8;
        card.pressedOpacity = 0.2;
        if (m_config.ownPresets) {
            const CloudPreset &p = *l.items[i];
            // An own preset with id 7 and name "Lead" gets "user_7_Lead" in the dialog; with ctime
            // 1700 it gets "7 1700" on the page. Missing values count as 0 or an empty text. Cards
            // of the public lists get no key here.
            card.key = m_config.form == PresetListForm::dialog
                           ? QStringLiteral("user_%1_%2").arg(p.id.value_or(0)).arg(p.name.value_or(QString()))
                           : QStringLiteral("%1 %2").arg(p.id.value_or(0)).arg(p.ctime.value_or(0));
        }
        card.library = m_config.library;
        card.registry = &library.downloads();
        card.actions = m_config.actions ? *m_config.actions : library.actions().cardActions();
        // The index is bound into the handler, so a reused card needs its new configuration on
        // every rebuild to open the right preset.
        card.onTap = [self, i](CloudDownloadTaskPtr) {
            if (self) self->openDetail(i);
        };
        CloudPresetCard *view = nullptr;
        if (i < existing.size()) {
            view = existing[i];
            view->setConfig(card);
        } else {
            view = new CloudPresetCard(card, m_content);
        }
        m_contentLayout->addWidget(view);
    }
    // With five cards and three items, the cards at 3 and 4 go.
    for (int i = int(l.items.size()); i < existing.size(); ++i) existing[i]->deleteLater();
    if (m_config.form == PresetListForm::dialog && l.isEnd) {
        auto *noMore = whiteText(frame::l10nOf().text(QStringLiteral("No more data")), 28, m_content);
        noMore->setObjectName(QStringLiteral("noMoreRow"));
        noMore->setContentsMargins(0, controls::wi(24), 0, controls::wi(24));
        m_contentLayout->addWidget(noMore);
    }
    // Takes up the spare height so that a few cards stay at the top instead of spreading out.
    m_contentLayout->addStretch(1);
}

void CloudPresetListView::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Qt sends a show event each time the view appears, for instance on a tab change; only the
    // first one starts a load.
    if (m_started) return;
    m_started = true;
    // The list that the home page's current tab shows (1: the own presets) is the public views' first load;
    // the own views load their list at once.
    QPointer<CloudPresetListView> self(this);
    // Own presets are tested first, so both of their forms map to Other; the form only tells the
    // two public views apart.
    const auto page = m_config.ownPresets                          ? catalog::SharedListPage::Other
                      : m_config.form == PresetListForm::dialog ? catalog::SharedListPage::Scrolling
                                                                : catalog::SharedListPage::Main;
    catalog::refreshAfterFirstFrame(
        page, [self] { return self ? self->m_config.library->currentTabIndex() : 0; },
        [self] {
            if (self) self->m_config.library->publicList().refreshPresetList(ListRefreshOptions{true});
        },
        [self] {
            if (self) self->m_config.library->ownList().refreshPresetList(ListRefreshOptions{true});
        },
        this);
}

QCoro::Task<void> CloudPresetListView::openDetail(int index) {
    CloudPresetListController &l = list();
    if (index < 0 || index >= l.items.size()) co_return;
    QPointer<CloudPresetListView> self(this);
    // The preset and its download are taken before anything redraws or waits, because the list may
    // hold other items by the time the dialog ends.
    const CloudPresetPtr preset = l.items[index];
    const QList<CloudPresetCard *> shown = cards();
    const CloudDownloadTaskPtr download = index < shown.size() ? shown[index]->downloadState() : nullptr;
    // Set before rebuild(), which reads it to draw the card as selected.
    m_openIndex = index;
    rebuild();
    if (m_config.form == PresetListForm::page) {
        const QString tag = QString::fromLatin1(kDetailTag);
        // The page form closes a detail dialog that is already open under this tag before it shows
        // the next.
        if (controls::isCustomOrAttachedDialogOpen(tag)) controls::dismissDialog(tag);
    }
    if (m_config.openDetail) {
        auto show = m_config.openDetail(preset, m_config.ownPresets, download);
        co_await show;
    }
    // The dialog may outlive the view; without this check the reset below would write to a
    // destroyed object.
    if (!self) co_return;
    m_openIndex.reset();
    rebuild();
}

void CloudPresetListView::onScrolled(int value) {
    if (!m_loadMore) return;
    QScrollBar *bar = m_refresh->scrollArea()->verticalScrollBar();
    // A call with the same value as the one before counts as standing still: after
    // onScrolled(120), a second onScrolled(120) is reported as not scrolling.
    const bool scrolling = value != m_lastScroll;
    m_lastScroll = value;
    const CloudPresetListController &l = list();
    catalog::ScrollSnapshot scroll{true, !scrolling, double(value), double(bar->maximum())};
    // The decision whether to load is left to the load-more helper, which gets the current tab,
    // the end flag and the item count as they are now.
    catalog::PresetListSnapshot shown{m_config.library->currentTabIndex(), l.isEnd, int(l.items.size())};
    m_loadMore->onScroll(scroll, shown);
}

} // namespace zyvo::cloud
