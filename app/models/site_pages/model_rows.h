#pragma once

#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/model_groups.h"
#include "app/models/site_pages/site_controls.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace zyvo::models {
class ModelDownloadCache;
}

namespace zyvo::models::site {

enum class ModelRowLayout { wide, narrow };

// What a row's buttons start; by default the page state's download flow over the shared cache.
struct ModelRowActions {
    std::function<void(const ToneModel &)> download;
    std::function<void(const ToneModel &)> loadToDevice;
};
ModelRowActions defaultModelRowActions(ToneSiteState &state);
ModelDownloadCache &sharedModelDownloadCache();

// Whether a device can take a model now: the app-wide link service is present and has a current
// device. Tests and embedders may replace the check.
bool deviceReadyForModels();
void setDeviceReadinessCheck(std::function<bool()> check);

// Cancels the model's queued or running download and notifies; any other task is left alone.
void cancelModelDownload(ToneSiteState &state, const ToneModel &model);

// How a model was trained: status line, epochs bar, ESR pills and the error text.
class TrainingDetailsCard : public QWidget {
    Q_OBJECT
public:
    enum class Status { succeeded, inProgress, failed };
    TrainingDetailsCard(const ModelTraining &training, double scale, QWidget *parent = nullptr);
    Status status() const { return m_status; }
    QString statusText() const { return m_statusText; }
    bool hasEpochs() const { return m_hasEpochs; }
    QString epochsText() const { return m_epochs; }
    QStringList pillTexts() const { return m_pills; }
    QString errorText() const { return m_error; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Status m_status;
    QString m_statusText;
    std::optional<double> m_bar;
    bool m_hasEpochs = false;
    QString m_epochs;
    QStringList m_pills;
    QString m_error;
};

// One downloadable model on the detail page. It follows the page state itself (its key in the expanded
// set and in the download tasks), so the detail page need not rebuild it.
class ModelRow : public QWidget {
    Q_OBJECT
public:
    ModelRow(ToneSiteState &state, ToneModel model, ModelRowLayout layout, ModelRowActions actions, QWidget *parent = nullptr);
    const ToneModel &model() const { return m_model; }
    QString modelKey() const { return m_model.modelKey(); }
    QStringList chipTexts() const;
    bool hasExpandButton() const { return m_expand != nullptr; }
    bool isExpanded() const;
    TrainingDetailsCard *trainingCard() const { return m_card; }
    // Wide layout: the action group's look and whether it takes taps.
    bool actionsVisible() const;
    bool actionsTakeTaps() const;
    bool showsLoadButton() const;
    bool showsCancelButton() const;
    // Buttons as the pointer would press them (tests).
    void pressExpand();
    void pressDownload();
    void pressLoad();
    void pressCancel();
    // The pointer over the row or pressing it.
    void setPointerOver(bool over);

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void refresh();
    void rebuildActions();
    void fadeActions(bool visible);
    bool hasTask() const;

    QPointer<ToneSiteState> m_state;
    ToneModel m_model;
    ModelRowLayout m_layout;
    ModelRowActions m_actions;
    double m_scale;
    bool m_pointer = false;
    bool m_pressing = false;
    bool m_impulse = false;
    QWidget *m_actionBox = nullptr;
    QGraphicsOpacityEffect *m_actionOpacity = nullptr;
    double m_actionOpacityTarget = 0;
    quint64 m_fadeGeneration = 0;
    QWidget *m_loadButton = nullptr;
    QWidget *m_iconButton = nullptr;
    SiteIcon m_iconButtonIcon = SiteIcon::none;
    QWidget *m_expand = nullptr;
    QWidget *m_cardHolder = nullptr;
    TrainingDetailsCard *m_card = nullptr;
    QStringList m_chips;
};

} // namespace zyvo::models::site
