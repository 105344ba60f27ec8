#include "app/models/site/tone_site_state.h"

namespace zyvo::models {

void ToneSiteState::notifyUnlessDisposed() {
    if (!m_disposed) emit changed();
}

void ToneSiteState::dispose() {
    const auto tasks = downloadTasks;
    for (const DownloadTaskPtr &t : tasks) {
        if (t && t->cancel) t->cancel();
    }
    downloadTasks.clear();
    preparingDownloadKeys.clear();
    m_disposed = true;
    disconnect(this, &ToneSiteState::changed, nullptr, nullptr);
}

ToneSiteState &sharedToneSiteState() {
    static ToneSiteState *state = new ToneSiteState;
    return *state;
}

} // namespace zyvo::models
