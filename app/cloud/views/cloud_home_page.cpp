/*
 * Builds the cloud home page, with its tabs, user entry, search, filter and sort chips above two
 * preset lists, either as a full page or as a panel in a dialog. User actions are written to the
 * library controller, whose signals come back to the refresh methods that restyle the widgets, so
 * the query lives in the controller and not in the page. Hooks let a host replace what some
 * buttons open, and the constructor fills several unset ones with defaults. The page layout also
 * rearranges its header and toolbar to fit its width. A static initialiser at the end registers
 * the builders for both forms.
 */
#include "app/cloud/views/cloud_home_page.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/backups_page_view.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_entry.h"
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_preset_list_view.h"
#include "app/cloud/views/cloud_preset_form.h"
#include "app/cloud/views/login_dialog.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/link_state.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"
#include "app/frame/root_routes.h"
#include "app/frame/service_registry.h"
#include "engine/tasks.h"

#include <QFontMetrics>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

QString localText(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }
// The floor of 1 keeps thin parts visible at small scales: a 2 unit line that scales to 0 is still
// drawn 1 pixel high.
int u(double n) { return qMax(1, controls::wi(n)); }

const char *kTeal = "rgb(68, 213, 180)";
const char *kGrey = "rgb(153, 153, 153)";

// Gives the address of a library that belongs to the cloud entry. Callers share it and must not
// delete it.
CloudLibraryController *appLibrary() { return &cloudLibraryEntry().library(); }

// The place markers are filled in rising order, so the arg calls must stay in the order %1 to %6.
// A selected chip keeps its teal under the mouse, while an unselected one turns to teal at 102 of
// 255, or 40 % opacity.
QString chipStyle(bool selected, int font) {
    return QStringLiteral("QToolButton { color: black; background: %1; border: none; border-radius: %2px; padding: %3px %4px;"
                          " font-weight: bold; font-size: %5px; }"
                          "QToolButton:hover { background: %6; }")
        .arg(QLatin1String(selected ? kTeal : kGrey))
        .arg(u(10))
        .arg(u(8))
        .arg(u(24))
        .arg(font)
        .arg(QLatin1String(selected ? kTeal : "rgba(68, 213, 180, 102)"));
}

QString tabStyle(bool selected, int font) {
    return QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-weight: bold; font-size: %2px; }")
        .arg(QLatin1String(selected ? "rgb(152, 232, 232)" : "white"))
        .arg(font);
}

// The icon is drawn a little larger than the text, by 8 scaled units. An empty text switches to
// the icon-only style, so no room is kept for a label.
QToolButton *iconTextButton(const QString &icon, const QString &text, int font, QWidget *parent) {
    auto *b = new QToolButton(parent);
    controls::ClickRegion::attach(b);
    if (!icon.isEmpty()) {
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(font + u(8), font + u(8)));
    }
    b->setText(text);
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255,255,255,204); background: transparent; border: none;"
                                    " font-size: %1px; padding: %2px; } QToolButton:hover { color: white; }")
                         .arg(font)
                         .arg(u(6)));
    return b;
}

// The controller is held by a QPointer because it may be destroyed while the dialog waits for an
// answer. Both arguments are passed by value, so that they live in the coroutine's frame across
// the wait.
QCoro::Task<void> runCategoryFilter(QPointer<CloudLibraryController> library, controls::DialogFuturePtr future) {
    const QVariant answer = co_await controls::waitDialog(future);
    // Anything other than a map counts as no choice and leaves the current filter as it is.
    if (!library || answer.typeId() != QMetaType::QVariantMap) co_return;
    const QVariant ids = answer.toMap().value(QStringLiteral("ids"));
    // The exact type is required, since QVariant would also convert a single string to a list of
    // one. An empty list does pass, and sets an empty selection.
    if (!ids.canConvert<QStringList>() || ids.typeId() != QMetaType::QStringList) co_return;
    const QStringList list = ids.toStringList();
    CloudFilterFlags flags;
    flags.categoryFilter = true;
    flags.selectedIds = QSet<QString>(list.begin(), list.end());
    // The flags go in before the refresh, so that the reload runs with the new categories. Only
    // the public list is reloaded; the user's own presets are left alone.
    setCloudFilterFlags(*library, flags);
    ListRefreshOptions options;
    options.reset = true;
    options.option4 = true;
    auto refresh = library->publicList().refreshPresetList(options);
    co_await refresh;
}

} // namespace

// Turns the category tree into the dialog's groups. It reads two levels, a group and its direct
// children: a group "Style" with children "Rock" and "Jazz" becomes one entry with two id and name
// pairs. Without a tree or tag groups it returns quietly, matching the disabled button that
// refreshCategories leaves.
void openCategoryFilter(CloudLibraryController &library) {
    if (!library.categoryTree()) return;
    const auto groups = categoryTagGroups(*library.categoryTree());
    if (!groups) return;
    QList<CloudLabelGroup> tagGroups;
    for (const CategoryNode &group : *groups) {
        CloudLabelGroup g{group.name, {}};
        for (const CategoryNode &child : group.children) g.labels << std::make_pair(child.id, child.name);
        tagGroups << g;
    }
    auto future = showCloudCategoryDialog(tagGroups, library.selectedCategoryIds());
    if (!future) return;
    // The task isn't kept: the coroutine carries on by itself until the dialog is answered.
    runCategoryFilter(QPointer<CloudLibraryController>(&library), future);
}

// The checks run in a fixed order, and the first that fails decides what the user sees: sign-in,
// then the MIDI link, then a device with its product detail. The sign-in check can bring up the
// login itself, so nothing more is shown when it fails.
void openCloudBackups(CloudLibraryController &library) {
    CloudAccountModel *account = appAccountModel();
    if (!account || !account->requireSignedInOrShowLogin().success) return;
    if (controls::isMidiLinkActive()) {
        showUsbSwitchConnectDialog();
        return;
    }
    if (library.deviceContext() && library.productDetail()) {
        // The page needs the state at construction, so the state is made first and given to the
        // page as a child afterwards. As a QObject child it's deleted after the page's own
        // destructor has run, so that destructor can still use it.
        auto *state = new BackupsPageState(library);
        auto *page = new BackupsPageView(*state);
        state->setParent(page);
        page->resize(u(2400), u(1600));
        controls::DialogOptions options;
        options.tag = kBackupDialogTag + QStringLiteral("Page");
        options.maskColour = QColor(0, 0, 0, 160);
        options.closeOnMaskTap = true;
        controls::DialogLayer::instance().showCustom(page, options);
        return;
    }
    controls::showToast(localText("Please connect a device first"));
}

CloudHomePage::CloudHomePage(CloudLibraryController &library, Layout layout, bool showBack, CloudHomeHooks hooks,
                             QWidget *parent)
    : QWidget(parent), m_library(&library), m_layout(layout), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("CloudHomePage"));
    setAttribute(Qt::WA_StyledBackground);
    // The lists draw no background of their own: the page's dark grey shows behind every state.
    QPalette dark = palette();
    // Window and Base get the same grey, because plain widgets fill with the first and scrolling
    // views with the second. The two lists below receive this palette as well.
    dark.setColor(QPalette::Window, QColor(24, 24, 24));
    dark.setColor(QPalette::Base, QColor(24, 24, 24));
    setPalette(dark);
    setAutoFillBackground(true);
    // The default hooks capture this guarded pointer rather than the reference, so a click after
    // the controller is gone does nothing.
    QPointer<CloudLibraryController> lib(&library);
    if (!m_hooks.openUserProfile) {
        m_hooks.openUserProfile = [] {
            if (CloudAccountModel *account = appAccountModel()) account->openEditUserDialog();
        };
    }
    if (!m_hooks.openBackups) m_hooks.openBackups = [lib] { if (lib) openCloudBackups(*lib); };
    if (!m_hooks.openUpload) {
        // The inner lambda is a coroutine and captures nothing on purpose. It's a temporary that
        // dies as soon as the call returns, and captures would die with it, while a parameter is
        // copied into the coroutine's frame and outlives the wait.
        m_hooks.openUpload = [lib] {
            [](CloudLibraryController *l) -> QCoro::Task<void> {
                auto opening = openCloudUpload(l);
                co_await opening;
            }(lib.data());
        };
    }
    if (!m_hooks.openCategoryFilter) m_hooks.openCategoryFilter = [lib] { if (lib) openCategoryFilter(*lib); };

    m_stack = new QStackedWidget(this);
    // Tab 0 is the public library and tab 1 the user's presets. The views are added in that order,
    // so the tab number is also the stack index used throughout the page.
    for (int tab = 0; tab < 2; ++tab) {
        CloudPresetListViewConfig config;
        config.form = layout == Layout::page ? PresetListForm::page : PresetListForm::dialog;
        config.ownPresets = tab == 1;
        config.library = &library;
        auto *view = new CloudPresetListView(config, m_stack);
        view->setPalette(dark);
        view->setAutoFillBackground(true);
        (tab == 0 ? m_publicView : m_ownView) = view;
        m_stack->addWidget(view);
    }
    // The controller's index is clamped to the two pages: -1 becomes 0 and 5 becomes 1.
    m_stack->setCurrentIndex(qBound(0, library.currentTabIndex(), 1));

    // Made without a parent; it's handed to the outer layout in the panel and to the titled page
    // otherwise.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (layout == Layout::panel) {
        column->addWidget(buildHeader());
        auto *line = new QWidget(body);
        line->setFixedHeight(u(2));
        line->setStyleSheet(QStringLiteral("background: black;"));
        column->addWidget(line);
        column->addSpacing(u(16));
        column->addWidget(buildToolbar());
    } else {
        column->addSpacing(u(64));
        // m_toolbar is set in this layout alone, as is m_header further down. fitToWidth tests
        // both, so it has nothing to rearrange in a panel.
        column->addWidget(m_toolbar = buildToolbar());
        column->addSpacing(u(40));
    }
    m_categoryState = new QLabel(body);
    m_categoryState->setObjectName(QStringLiteral("cloudCategoryState"));
    m_categoryState->setStyleSheet(QStringLiteral("color: rgba(255,255,255,102); font-size: %1px;").arg(qMax(10, controls::sp(36))));
    m_categoryState->setContentsMargins(u(40), 0, u(40), u(8));
    column->addWidget(m_categoryState);
    column->addWidget(m_stack, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (layout == Layout::panel) {
        // The rules also name the scroll areas' viewports, so the lists inside take the page's
        // grey through this sheet as well as through the palette. The other layout repeats them
        // without the rounded corners.
        setStyleSheet(QStringLiteral("#CloudHomePage { background: rgb(24, 24, 24); border-radius: %1px; }"
                                     "QAbstractScrollArea, #qt_scrollarea_viewport, #qt_scrollarea_viewport > QWidget { background: rgb(24, 24, 24); border: none; }")
                          .arg(u(16)));
        outer->addWidget(body);
    } else {
        setStyleSheet(QStringLiteral("#CloudHomePage { background: rgb(24, 24, 24); }"
                                     "QAbstractScrollArea, #qt_scrollarea_viewport, #qt_scrollarea_viewport > QWidget { background: rgb(24, 24, 24); border: none; }"));
        controls::TitledPageConfig config;
        config.body = body;
        config.title = QString();
        config.titleInRow = true;
        config.showBack = showBack;
        if (m_hooks.back) config.onBack = m_hooks.back;
        config.backgroundColor = QColor(24, 24, 24);
        config.barColor = QColor(24, 24, 24);
        config.leading = m_header = buildHeader();
        // The titled page decides how wide the header is, and that can change at another moment
        // than the page's own resize. Watching the header lets fitToWidth measure the room it
        // really has.
        m_header->installEventFilter(this);
        auto *page = new controls::TitledPage(config, this);
        outer->addWidget(page);
    }

    // Each part redraws on its own signal; the library's own change (a sign-out) redraws the user.
    connect(&library, &CloudLibraryController::queryChanged, this, &CloudHomePage::refreshQuery);
    connect(&library.searchText(), &ObservableText::changed, this, &CloudHomePage::refreshQuery);
    // Moves the stack directly instead of calling setCurrentTab, which would write the index back
    // to the controller that has just reported it.
    connect(&library, &CloudLibraryController::tabChanged, this, [this] {
        if (m_library) m_stack->setCurrentIndex(qBound(0, m_library->currentTabIndex(), 1));
        refreshTabs();
    });
    connect(&library, &CloudLibraryController::categoryTreeChanged, this, &CloudHomePage::refreshCategories);
    connect(&library, &CloudLibraryController::changed, this, &CloudHomePage::refreshUser);
    if (CloudAccountModel *account = appAccountModel()) connect(account, &CloudAccountModel::changed, this, &CloudHomePage::refreshUser);
    // Has to come last: the refresh methods use the tabs, chips, labels and stack without null
    // checks.
    refresh();
}

// Creates the header's widgets once and arranges them in one of two ways: two lines for the panel,
// one row for the page. The result has no parent, and the caller places it. The tabs' styling is
// left to refreshTabs and the user's name to refreshUser.
QWidget *CloudHomePage::buildHeader() {
    const bool panel = m_layout == Layout::panel;
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("cloudHomeHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(panel ? u(72) : 0, 0, panel ? u(72) : 0, 0);
    row->setSpacing(u(24));
    if (panel) header->setMinimumHeight(u(260));

    const int tabFont = qMax(12, controls::sp(panel ? 100 : 50));
    QWidget *tabs = new QWidget(header);
    tabs->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    const QString titles[2] = {localText("Tone library"), localText("My presets")};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QToolButton(tabs);
        b->setObjectName(QStringLiteral("cloudTab%1").arg(i));
        b->setText(titles[i]);
        controls::ClickRegion::attach(b);
        if (i == 0) {
            b->setIcon(QIcon(QStringLiteral(":/assets/cloud/icon_cloud_import.svg")));
            b->setIconSize(QSize(u(panel ? 80 : 50), u(panel ? 80 : 50)));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        // The tab keeps its whole title; the spaces around it give way first.
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        if (!panel) b->setMinimumWidth(u(400));
        // The index is captured by value. A reference to the loop variable would dangle by the
        // time of a click.
        connect(b, &QToolButton::clicked, this, [this, i] { setCurrentTab(i); });
        m_tabs[i] = b;
        tabRow->addWidget(b);
    }
    Q_UNUSED(tabFont);

    m_user = new QLabel(header);
    m_user->setObjectName(QStringLiteral("cloudUserName"));
    controls::ClickRegion::attach(m_user);
    m_user->setAlignment(Qt::AlignCenter);
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on it into the same
    // action as the profile button.
    m_user->installEventFilter(this);
    m_user->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    const int font = qMax(11, controls::sp(panel ? 64 : 40));
    m_backup = iconTextButton(QStringLiteral(":/assets/cloud/backup_icon.svg"), localText("Backup"), font, header);
    m_backup->setObjectName(QStringLiteral("cloudBackupButton"));
    m_upload = iconTextButton(QStringLiteral(":/assets/cloud/icon_cloud_upload.svg"), localText("Upload"), font, header);
    m_upload->setObjectName(QStringLiteral("cloudUploadButton"));
    // The hook is looked up at the time of the click, through the page, and an empty one makes the
    // click do nothing.
    connect(m_backup, &QToolButton::clicked, this, [this] { if (m_hooks.openBackups) m_hooks.openBackups(); });
    connect(m_upload, &QToolButton::clicked, this, [this] { if (m_hooks.openUpload) m_hooks.openUpload(); });
    auto *profile = new QToolButton(header);
    profile->setObjectName(QStringLiteral("cloudProfileButton"));
    profile->setIcon(QIcon(QStringLiteral(":/assets/login/head_portrait.svg")));
    profile->setIconSize(QSize(u(panel ? 120 : 80), u(panel ? 120 : 80)));
    profile->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    controls::ClickRegion::attach(profile);
    connect(profile, &QToolButton::clicked, this, [this] { if (m_hooks.openUserProfile) m_hooks.openUserProfile(); });

    if (panel) {
        // The user and the two buttons above, the tabs centred at the bottom: at the panel's sizes the three
        // never share one line without the tab titles being cut.
        auto *stack = new QVBoxLayout;
        stack->setContentsMargins(0, u(24), 0, 0);
        stack->setSpacing(u(12));
        auto *top = new QHBoxLayout;
        top->setSpacing(u(24));
        top->addWidget(profile);
        top->addWidget(m_user);
        top->addStretch(1);
        top->addWidget(m_backup);
        top->addWidget(m_upload);
        stack->addLayout(top);
        stack->addWidget(tabs, 0, Qt::AlignHCenter | Qt::AlignBottom);
        row->addLayout(stack, 1);
    } else {
        row->addSpacing(u(30));
        row->addWidget(tabs);
        row->addStretch(1);
        if (m_hooks.headerEntry) {
            // A host may leave this hook unset or return null; in both cases the row simply has no
            // extra entry. Being called here, in the constructor, it sees a page that isn't
            // finished yet.
            if (QWidget *entry = m_hooks.headerEntry(header)) row->addWidget(entry, 0, Qt::AlignVCenter);
        }
        row->addWidget(m_backup);
        row->addWidget(m_upload);
        row->addWidget(m_user, 0, Qt::AlignVCenter);
        row->addWidget(profile);
        row->addSpacing(u(30));
    }
    return header;
}

// The index ties three places together: the action chosen here, the titles in buildToolbar and the
// selection flags in refreshQuery. A new or moved chip has to change in all of them. The chip gets
// its parent when it's added to a row.
QToolButton *CloudHomePage::makeChip(const QString &text, int index) {
    auto *chip = new QToolButton;
    chip->setObjectName(QStringLiteral("cloudChip%1").arg(index));
    chip->setText(text);
    controls::ClickRegion::attach(chip);
    QPointer<CloudLibraryController> lib(m_library);
    connect(chip, &QToolButton::clicked, this, [lib, index] {
        if (!lib) return;
        switch (index) {
        case 0: engine::launch(resetCloudFilters(*lib)); break;
        case 1: engine::launch(toggleSortByDownloads(*lib)); break;
        case 2: engine::launch(toggleSortByLikes(*lib)); break;
        default: engine::launch(toggleOnlyMyLikes(*lib)); break;
        }
    });
    m_chips[index] = chip;
    return chip;
}

QWidget *CloudHomePage::buildToolbar() {
    const bool panel = m_layout == Layout::panel;
    // Languages with long words get a smaller toolbar font in the panel, a size of 32 instead of
    // 36, and a width limit on the chips. Without a locale the test runs on an empty language
    // code.
    const bool longWords = isLongWordLanguage(frame::appLocaleHolder().locale() ? frame::appLocaleHolder().locale()->languageCode : QString());
    auto *bar = new QWidget;
    auto *lines = new QVBoxLayout(bar);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(u(24));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(u(40), 0, u(40), 0);
    row->setSpacing(u(12));
    lines->addLayout(row);
    m_toolRow = row;
    const int font = qMax(11, controls::sp(panel ? (longWords ? 32 : 36) : 42));

    auto *field = new QWidget(bar);
    field->setObjectName(QStringLiteral("cloudSearchBox"));
    field->setAttribute(Qt::WA_StyledBackground);
    field->setStyleSheet(QStringLiteral("#cloudSearchBox { background: rgb(40, 40, 40); border-radius: %1px; }").arg(u(10)));
    auto *fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(u(16), u(4), u(8), u(4));
    m_search = new QLineEdit(field);
    m_search->setObjectName(QStringLiteral("cloudSearchField"));
    m_search->setPlaceholderText(localText("Search presets"));
    // The initial text comes from the controller, so a page built later shows the search text it
    // still holds.
    m_search->setText(m_library->searchField().text());
    m_search->setStyleSheet(QStringLiteral("QLineEdit { color: white; font-weight: bold; background: transparent; border: none;"
                                           " font-size: %1px; selection-background-color: rgba(152, 232, 232, 102); }")
                                .arg(font));
    m_search->setMinimumWidth(u(panel ? 600 : 700) - u(80));
    m_clear = new QToolButton(field);
    m_clear->setObjectName(QStringLiteral("cloudSearchClear"));
    m_clear->setText(QStringLiteral("\u2715"));
    m_clear->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255,255,255,102); border: none; background: transparent; }"));
    auto *go = new QToolButton(field);
    go->setObjectName(QStringLiteral("cloudSearchButton"));
    go->setText(QStringLiteral("\u2315"));
    go->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255,255,255,102); border: none; background: transparent; font-size: %1px; }")
                          .arg(font + 4));
    fieldRow->addWidget(m_search, 1);
    fieldRow->addWidget(m_clear);
    fieldRow->addWidget(go);
    row->addWidget(field);

    QPointer<CloudLibraryController> lib(m_library);
    // textEdited fires for the user's typing and not for setText or clear, so changes made by the
    // code don't come back in here. Typing stores the text in both places of the controller but
    // starts no reload here; Return or the search button does that.
    connect(m_search, &QLineEdit::textEdited, this, [lib](const QString &text) {
        if (!lib) return;
        lib->setSearchFieldText(text);
        setCloudSearchText(*lib, text);
    });
    connect(m_search, &QLineEdit::returnPressed, this, [lib] { if (lib) engine::launch(refreshCloudLists(*lib)); });
    connect(go, &QToolButton::clicked, this, [lib] { if (lib) engine::launch(refreshCloudLists(*lib)); });
    connect(m_clear, &QToolButton::clicked, this, [this, lib] {
        if (!lib) return;
        // Clearing the field in code emits no textEdited, so clearCloudSearch has to bring the
        // controller's side up to date.
        m_search->clear();
        engine::launch(clearCloudSearch(*lib));
    });

    row->addSpacing(u(20));
    m_filter = new QToolButton(bar);
    m_filter->setObjectName(QStringLiteral("cloudFilterButton"));
    m_filter->setText(localText("Filter") + QStringLiteral("  \u2261"));
    controls::ClickRegion::attach(m_filter);
    m_filter->setMinimumWidth(u(panel ? 160 : 240));
    connect(m_filter, &QToolButton::clicked, this, [this] { if (m_hooks.openCategoryFilter) m_hooks.openCategoryFilter(); });
    row->addWidget(m_filter);
    row->addSpacing(u(20));
    const QString texts[4] = {localText("All"), localText("Most downloaded"), localText("Most liked"), localText("My likes")};
    for (int i = 0; i < 4; ++i) {
        // The position in the array is the chip's index and its order on screen. In a panel with
        // long words the first chip is limited to 120 units and the others to 260.
        QToolButton *chip = makeChip(texts[i], i);
        if (panel && longWords) chip->setMaximumWidth(u(i == 0 ? 120 : 260));
        row->addWidget(chip);
    }
    // This stretch must stay the last item: fitToWidth puts returning chips just in front of it.
    row->addStretch(1);
    // The chips' second line, used only when the first cannot hold them.
    m_chipLine = new QWidget(bar);
    auto *chipRow = new QHBoxLayout(m_chipLine);
    chipRow->setContentsMargins(u(40), 0, u(40), 0);
    chipRow->setSpacing(u(12));
    // The second row starts with nothing but its stretch, which holds the chips to the left once
    // they move here.
    chipRow->addStretch(1);
    lines->addWidget(m_chipLine);
    m_chipLine->hide();
    bar->setProperty("toolbarFont", font);
    return bar;
}

// Only the page layout adapts. The panel's header already uses two lines.
void CloudHomePage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_layout == Layout::page) fitToWidth();
}

// Makes two independent choices: whether Backup and Upload show their texts, and whether the chips
// stay on the search line. Each compares the width needed by the wide form with the width at hand,
// and changes widgets only when the answer differs from what is shown.
void CloudHomePage::fitToWidth() {
    if (m_header && m_backup && m_upload) {
        const bool texts = m_backup->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        // The needed width is measured while the texts are visible and then remembered. Say the
        // header needs 1500 and has 1400: the texts go and its minimum drops to 1200. Judged by
        // 1200 they would return at once and go again, but the stored 1500 keeps them away until
        // there is room.
        if (texts) m_headerWithTexts = m_header->minimumSizeHint().width();
        // The room the header has is what the page's bar gave it.
        const Qt::ToolButtonStyle style = m_headerWithTexts > m_header->width() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon;
        for (QToolButton *b : {m_backup, m_upload}) {
            // Leaving a button alone when its style is right avoids a needless new layout, which
            // could resize the header and lead back here.
            if (b->toolButtonStyle() == style) continue;
            b->setToolButtonStyle(style);
            // With the text hidden, the tooltip is what still names the button; it's cleared when
            // the text returns.
            b->setToolTip(style == Qt::ToolButtonIconOnly ? b->text() : QString());
        }
    }
    if (m_toolbar && m_toolRow && m_chipLine) {
        auto *chipRow = static_cast<QHBoxLayout *>(m_chipLine->layout());
        // isVisibleTo reports whether the line is hidden in its own right, even before the page is
        // on screen. Asking isVisible alone would give false for a line already in use on a page
        // not yet shown.
        const bool ownLine = m_chipLine->isVisible() || m_chipLine->isVisibleTo(m_toolbar);
        // Measured just while the chips are on the first line, for the same reason as the header's
        // width: afterwards the toolbar's minimum no longer includes them there.
        if (!ownLine) m_toolbarOneLine = m_toolbar->minimumSizeHint().width();
        const bool wanted = m_toolbarOneLine > width();
        if (wanted == ownLine) return;
        for (QToolButton *chip : m_chips) {
            if (wanted) {
                m_toolRow->removeWidget(chip);
                // Inserting at count - 1 means just before the trailing stretch. The empty line
                // holds one item, so the first chip goes to 0, the next to 1 and so on, which
                // keeps their order. The way back works alike.
                chipRow->insertWidget(chipRow->count() - 1, chip);
            } else {
                chipRow->removeWidget(chip);
                m_toolRow->insertWidget(m_toolRow->count() - 1, chip);
            }
        }
        // Shown or hidden after the moves. This state is also what tells the next call where the
        // chips are.
        m_chipLine->setVisible(wanted);
    }
}

bool CloudHomePage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_header && event->type() == QEvent::Resize) fitToWidth();
    if (watched == m_user && event->type() == QEvent::MouseButtonRelease) {
        if (m_hooks.openUserProfile) m_hooks.openUserProfile();
        // The release counts as handled and goes no further to the label. The header's resize
        // above is only observed and continues to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Limits the hint to the maximum size, which the panel's builder sets through a fixed size. A hint
// of 2000 by 900 with a maximum of 1800 by 1000 becomes 1800 by 900, so a dialog layer that sizes
// by the hint doesn't outgrow the panel.
QSize CloudHomePage::sizeHint() const { return QWidget::sizeHint().boundedTo(maximumSize()); }

int CloudHomePage::currentTab() const { return m_stack->currentIndex(); }

// Tells the controller first and then sets the stack itself, so the page switches even if the
// controller is gone or sends no signal. If tabChanged does arrive in between, it sets the same
// index and changes nothing more.
void CloudHomePage::setCurrentTab(int index) {
    index = qBound(0, index, 1);
    if (m_library) m_library->setCurrentTabIndex(index);
    m_stack->setCurrentIndex(index);
    refreshTabs();
}

void CloudHomePage::refresh() {
    refreshTabs();
    refreshQuery();
    refreshUser();
    refreshCategories();
}

void CloudHomePage::refreshTabs() {
    const int tabFont = qMax(12, controls::sp(m_layout == Layout::panel ? 100 : 50));
    // The selected tab is read from the stack, so callers have to move the stack before they call
    // this.
    for (int i = 0; i < 2; ++i) m_tabs[i]->setStyleSheet(tabStyle(i == currentTab(), tabFont));
}

void CloudHomePage::refreshQuery() {
    if (!m_library) return;
    const bool panel = m_layout == Layout::panel;
    // The selection is worked out anew from the controller on each call, and the page keeps no
    // copy that could drift from it. The array below follows the chips' index order.
    const ChipSelection s = chipSelection(*m_library);
    const bool selected[4] = {s.all, s.downloads, s.likes, s.myLikes};
    const int font = qMax(11, controls::sp(panel ? 36 : 42));
    for (int i = 0; i < 4; ++i) {
        m_chips[i]->setStyleSheet(chipStyle(selected[i], font));
        // The style sheet is rebuilt with the right colours above and doesn't read this property,
        // which just records the state on the widget.
        m_chips[i]->setProperty("selected", selected[i]);
    }
    // The filter button is teal while at least one category is selected and grey otherwise, in the
    // same two colours as the chips.
    m_filter->setStyleSheet(QStringLiteral("QToolButton { color: black; background: %1; border: none; border-radius: %2px;"
                                           " padding: %3px %4px; font-weight: bold; font-size: %5px; }")
                                .arg(QLatin1String(m_library->selectedCategoryIds().isEmpty() ? kGrey : kTeal))
                                .arg(u(panel ? 10 : 20))
                                .arg(u(8))
                                .arg(u(20))
                                .arg(font));
    {
        // Its style sheet's font and padding are known only now: the button is never narrower than its text.
        QFont f = m_filter->font();
        f.setBold(true);
        f.setPixelSize(font);
        // Twice u(20) is the left and right padding from the style sheet above, and 4 is a little
        // to spare. At a scale of one, a text 230 wide needs 230 + 40 + 4 = 274, which replaces
        // the page's minimum of 240; a text 180 wide needs 224 and keeps 240. Change the padding
        // in both places.
        const int textWidth = QFontMetrics(f).horizontalAdvance(m_filter->text()) + 2 * u(20) + 4;
        m_filter->setMinimumWidth(std::max(u(panel ? 160 : 240), textWidth));
    }
    m_clear->setVisible(!m_library->searchText().value().isEmpty());
}

// Shows the account's name if there is one. Someone signed in without a name gets an empty label,
// so the text that invites a login doesn't appear by mistake. The name comes from the account
// model, while the signed-in state for the fallback comes from the controller.
void CloudHomePage::refreshUser() {
    if (!m_library) return;
    const bool panel = m_layout == Layout::panel;
    QString name;
    if (CloudAccountModel *account = appAccountModel(); account && account->signedIn()) {
        if (account->userInfo()) name = account->userInfo()->name;
    }
    const bool signedIn = m_library->signedIn();
    m_user->setText(name.isEmpty() ? (signedIn ? QString() : (panel ? localText("Not signed in") : localText("Log in"))) : name);
    // The panel's size is halved after scaling and its floor: a scaled 108 gives 54. The page
    // instead draws the name as a small rounded badge with its own font size.
    m_user->setStyleSheet(panel ? QStringLiteral("color: rgba(255,255,255,102); font-weight: bold; font-size: %1px;")
                                      .arg(qMax(12, controls::sp(108)) / 2)
                                : QStringLiteral("color: rgb(152, 232, 232); background: rgb(34, 34, 34); border-radius: %1px;"
                                                 " padding: %2px %3px; font-size: %4px;")
                                      .arg(u(20))
                                      .arg(u(8))
                                      .arg(u(20))
                                      .arg(qMax(11, controls::sp(30))));
    m_user->setMaximumWidth(u(800));
}

void CloudHomePage::refreshCategories() {
    if (!m_library) return;
    // Without a tree the filter has nothing to offer: say so rather than leave the button mute.
    if (!m_library->categoryTree() || !categoryTagGroups(*m_library->categoryTree())) {
        m_categoryState->setText(localText("Categories are not available"));
        m_categoryState->show();
        m_filter->setEnabled(false);
    } else {
        m_categoryState->hide();
        m_filter->setEnabled(true);
    }
}

// Builds the page without a back button and returns it with no parent, so the caller has to place
// it. It works on the shared library, so its tab and search text are the same ones that the route
// and the dialog show.
QWidget *newCloudTabPage(CloudHomeHooks hooks) {
    CloudLibraryController *library = appLibrary();
    auto *page = new CloudHomePage(*library, CloudHomePage::Layout::page, false, std::move(hooks));
    page->setObjectName(QStringLiteral("CloudHomePage"));
    page->setProperty("routeName", QStringLiteral("cloudPage_qt_40"));
    return page;
}

void installCloudHomePages() {
    // The static makes the registration happen once, however often this is called. The builders
    // run later, and each run makes a new page over the one shared library.
    static const bool installed = [] {
        frame::setRootPageBuilder(kCloudIndexRoute, [](const frame::RouteState &) -> QWidget * {
            return new CloudHomePage(*appLibrary(), CloudHomePage::Layout::page, true);
        });
        setCloudDialogBuilder(kCloudPageRoute, []() -> QWidget * {
            auto *panel = new CloudHomePage(*appLibrary(), CloudHomePage::Layout::panel, false);
            // The dialog layer sizes its content by its hint: the panel takes 90 % of the window it opens over.
            QWidget *host = controls::DialogLayer::instance().host();
            // Without a host widget, the size known to the screen scaler stands in for the host's.
            const QSize avail = host ? host->size() : controls::ScreenScaler::instance().windowSize().toSize();
            if (avail.isValid() && !avail.isEmpty()) {
                // Multiplies before dividing, because 9 / 10 alone would be 0 in whole numbers:
                // 1280 by 720 gives 1152 by 648. The fixed size also sets the maximum that
                // sizeHint is limited to. An invalid or empty size skips this and leaves the panel
                // to its own hint.
                panel->setFixedSize(avail.width() * 9 / 10, avail.height() * 9 / 10);
                panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            }
            return panel;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

namespace {
// Registers the builders while the program loads, before main. The builders create widgets, which
// need a running QApplication, so they must not be invoked at this stage. In a static library a
// linker may leave out an object file that nothing refers to; an explicit call of
// installCloudHomePages then keeps it in, and a second call does no harm.
const bool registered = [] {
    installCloudHomePages();
    return true;
}();
} // namespace

} // namespace zyvo::cloud
