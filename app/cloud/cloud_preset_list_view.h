#pragma once

#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_card.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zyvo::controls {
class RefreshList;
}
namespace zyvo::catalog {
class SharedPresetLoadMore;
}

namespace zyvo::cloud {

// The two forms of the lists: the tabs of the library dialog and the tabs of the library page.
enum class PresetListForm { dialog, page };

// Ends the indicator's running load: success, else "no more" when asked, else a failure.
void finishPresetListLoad(CloudPresetListController &list, bool success, bool noMore = false);
// The pull-up load of the page-form lists: the next page of the list, its state and indicator.
QCoro::Task<void> loadNextPresetPage(CloudPresetListController &list);

struct CloudPresetListViewConfig {
    PresetListForm form = PresetListForm::dialog;
    bool ownPresets = false;
    CloudLibraryController *library = nullptr;
    // The cards' actions; none given: the library's own actions.
    std::optional<CloudCardActions> actions;
    // Shows the preset's detail dialog (tag "ZyvoCloudPresetDetail") and ends when it closes.
    std::function<QCoro::Task<void>(CloudPresetPtr preset, bool ownList, CloudDownloadTaskPtr download)> openDetail;
};

// One of the four list views: the public or the signed-in user's presets, in the dialog or the page form.
class CloudPresetListView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kDetailTag = "ZyvoCloudPresetDetail";

    explicit CloudPresetListView(CloudPresetListViewConfig config, QWidget *parent = nullptr);
    ~CloudPresetListView() override;

    CloudPresetListController &list() const;
    std::optional<int> openIndex() const { return m_openIndex; }
    bool showsSignInPrompt() const;
    bool showsEmptyText() const;
    bool showsNoMoreRow() const;
    QList<CloudPresetCard *> cards() const;
    controls::RefreshList *refreshList() const { return m_refresh; }
    int rebuildCount() const { return m_rebuilds; }

    // A tap on the card at index: the detail dialog opens over the list and the card shows itself selected
    // until it closes.
    QCoro::Task<void> openDetail(int index);
    // The scroll watcher of the dialog-form public list (the scroll bar drives it; tests call it).
    void onScrolled(int value);

protected:
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    void onLibraryChanged();
    struct Watched {
        CloudPresetListController::Watched pub, own;
        bool signedIn;
        bool operator==(const Watched &) const = default;
    };
    Watched watched() const;

    CloudPresetListViewConfig m_config;
    std::unique_ptr<CloudLibraryController> m_ownLibrary;
    QPointer<controls::RefreshList> m_refresh;
    QPointer<QWidget> m_content;
    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<QLabel> m_signIn;
    std::optional<int> m_openIndex;
    std::optional<Watched> m_watched;
    bool m_started = false;
    int m_rebuilds = 0;
    int m_lastScroll = 0;
    // Dialog-form public list only: the next page near the end of the list.
    std::unique_ptr<catalog::SharedPresetLoadMore> m_loadMore;
};

} // namespace zyvo::cloud
