#pragma once

#include "app/cloud/cloud_library_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace zyvo::cloud {

class CloudPresetListView;

inline const QString kCloudIndexRoute = QStringLiteral("cloudIndexPage");

// What the home page hands to its neighbours; each has a working default.
struct CloudHomeHooks {
    std::function<void()> openUserProfile;   // default: the profile dialog (or the log-in while signed out)
    std::function<void()> openBackups;       // default: openCloudBackups on the page's library
    std::function<void()> openUpload;        // default: the upload entry on the page's library
    std::function<void()> openCategoryFilter; // default: the category selection over the page
    std::function<void()> back;              // default: the page navigator's pop
    // A family's own entry beside the backup and upload buttons (none by default).
    std::function<QWidget *(QWidget *parent)> headerEntry;
};

// The first page of the tone library: the public and the own-presets tabs, the signed-in user, the backup
// and upload buttons, the search field, the category filter and the four chips. Everything it shows lives
// in the library controller; leaving and coming back shows the same lists, flags and search text.
class CloudHomePage : public QWidget {
    Q_OBJECT
public:
    enum class Layout { panel, page };
    CloudHomePage(CloudLibraryController &library, Layout layout, bool showBack = true, CloudHomeHooks hooks = {},
                  QWidget *parent = nullptr);

    CloudLibraryController &library() const { return *m_library; }
    Layout layout() const { return m_layout; }
    int currentTab() const;
    void setCurrentTab(int index);

    // What a user sees and presses (tests read them).
    QToolButton *tabButton(int index) const { return m_tabs[index]; }
    QToolButton *chip(int index) const { return m_chips[index]; } // 0 all, 1 downloads, 2 likes, 3 my likes
    QToolButton *filterButton() const { return m_filter; }
    QToolButton *backupButton() const { return m_backup; }
    QToolButton *uploadButton() const { return m_upload; }
    QToolButton *clearSearchButton() const { return m_clear; }
    QLineEdit *searchField() const { return m_search; }
    QLabel *userLabel() const { return m_user; }
    QLabel *categoryStateLabel() const { return m_categoryState; }
    CloudPresetListView *listView(int tab) const { return tab == 0 ? m_publicView : m_ownView; }

    // Rebuilds the parts that follow the controller: chips, filter colour, user, clear button.
    void refresh();
    void refreshTabs();
    void refreshQuery();
    void refreshUser();
    void refreshCategories();
    // Never more than the size it is held to: the dialog layer places its content by the hint.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildToolbar();
    // The page in a narrow place (a family's tab) keeps every title and chip whole: the backup and upload
    // buttons show only their icons, and the chips take a line of their own, when one line holds not all.
    void fitToWidth();
    QToolButton *makeChip(const QString &text, int index);
    CloudHomeHooks &hooks() { return m_hooks; }

    QPointer<CloudLibraryController> m_library;
    Layout m_layout;
    CloudHomeHooks m_hooks;
    QToolButton *m_tabs[2] = {};
    QToolButton *m_chips[4] = {};
    QToolButton *m_filter = nullptr;
    QToolButton *m_backup = nullptr;
    QToolButton *m_upload = nullptr;
    QToolButton *m_clear = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_user = nullptr;
    QLabel *m_categoryState = nullptr;
    QStackedWidget *m_stack = nullptr;
    CloudPresetListView *m_publicView = nullptr;
    CloudPresetListView *m_ownView = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_toolRow = nullptr;
    QWidget *m_chipLine = nullptr;
    int m_headerWithTexts = 0;  // the header's least width with the buttons' texts
    int m_toolbarOneLine = 0;   // the toolbar's least width with the chips on its line
};

// The backups of the connected product, after the sign-in and link checks.
void openCloudBackups(CloudLibraryController &library);
// The category selection over the tag groups; a confirmed choice filters the public list.
void openCategoryFilter(CloudLibraryController &library);

// The library's pages join the app: the root route "cloudIndexPage" and the tagged panel "ZyvoCloudPage".
void installCloudHomePages();
// The page layout without a back button, as a device family's cloud tab shows it.
QWidget *newCloudTabPage(CloudHomeHooks hooks = {});

} // namespace zyvo::cloud
