#pragma once

#include "app/cloud/cloud_download_registry.h"
#include "app/cloud/cloud_preset.h"
#include "app/cloud/hover_fade_widget.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace zyvo::controls {
class ImageView;
class RoundedTextButton;
}

namespace zyvo::cloud {

class CloudLibraryController;

// True when a device is connected and its name, in capitals, contains the preset's model code or the
// registered product name of that code, in capitals.
bool canSendPresetToDevice(const CloudPreset &preset, const std::optional<QString> &deviceName,
                           const std::function<std::optional<QString>(const QString &)> &productName);

// The two tag colours, by tag index (even, odd).
QColor presetTagColour(int index);

// The actions a card's buttons end in; each answers whether it went through.
struct CloudCardActions {
    std::function<QCoro::Task<bool>(CloudPresetPtr, CloudDownloadTaskPtr)> importPreset;
    std::function<QCoro::Task<bool>(CloudPresetPtr, CloudDownloadTaskPtr)> importPresetFetchAgain; // forced download
    std::function<QCoro::Task<bool>(CloudPresetPtr, CloudDownloadTaskPtr)> sendPresetFile; // forced download
    std::function<QCoro::Task<bool>(CloudPresetPtr)> countDownload;                         // no overlay
    std::function<QCoro::Task<bool>(CloudPresetPtr)> toggleLike;
    std::function<QCoro::Task<bool>(CloudPresetPtr)> deletePreset;                          // asks first
    std::function<void(CloudPresetPtr)> editPreset;
};

struct CloudPresetCardConfig {
    CloudPresetPtr preset;
    bool selected = false;
    bool ownList = false;
    std::function<void(CloudDownloadTaskPtr)> onTap; // with the card's download state
    double hoverOpacity = 0.8;
    double pressedOpacity = 0.2;
    QString key;
    CloudLibraryController *library = nullptr; // the signed-in user and the picture addresses
    CloudDownloadRegistry *registry = nullptr;
    CloudCardActions actions;
};

// A small picture button of the card: its opacity is 0.8 while hovered, 0.6 while pressed.
class CardIconButton : public HoverFadeWidget {
    Q_OBJECT
public:
    CardIconButton(const QString &asset, QSize size, QWidget *parent = nullptr);
    void setAsset(const QString &asset);
    QString asset() const { return m_asset; }
    void setTint(std::optional<QColor> tint);
    void setBaseOpacity(double opacity) { m_base = opacity; update(); }
    // A text drawn right of the picture, `gap` pixels away (the counters).
    void setText(const QString &text, const QColor &colour, int pixelSize, int gap);
    QString text() const { return m_text; }
    // The opacity the button is moving to (hover and press), and the one it shows now.
    double targetOpacity() const override;
    static constexpr int kFadeMs = 150;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_asset;
    QSize m_size;
    std::optional<QColor> m_tint;
    QString m_text;
    QColor m_textColour;
    int m_textSize = 0, m_gap = 0;
    double m_base = 1.0;
};

// One row of the cloud preset lists: picture, name, author, date, description, tags, counters and the
// take-into-device, like, edit and delete actions.
class CloudPresetCard : public QWidget {
    Q_OBJECT
public:
    explicit CloudPresetCard(CloudPresetCardConfig config, QWidget *parent = nullptr);
    ~CloudPresetCard() override;

    // A new configuration: a preset that differs in any field is taken and redrawn while the card is on
    // screen; the other settings are always taken.
    void setConfig(CloudPresetCardConfig config);
    const CloudPresetCardConfig &config() const { return m_config; }
    CloudPresetPtr preset() const { return m_preset; }
    CloudDownloadTaskPtr downloadState() const { return m_download; }
    int redrawCount() const { return m_redraws; }

    // What the card shows.
    QString nameText() const;
    QString authorText() const;
    QString dateText() const { return m_date; }
    QString descriptionText() const;
    QStringList chipTexts() const;
    QList<QColor> chipColours() const;
    std::optional<QString> downloadCountText() const;
    std::optional<QString> likeCountText() const;
    QString likeIcon() const;
    bool showsOwnerButtons() const;
    bool showsSendButton() const;
    QString sendButtonText() const;
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    QColor backgroundColour() const;

    // The taps (the mouse drives them; tests call them).
    void tapCard();
    QCoro::Task<void> tapDownloadCounter();
    QCoro::Task<void> tapLikeCounter();
    QCoro::Task<void> tapDelete();
    void tapEdit();
    QCoro::Task<void> tapSend();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void takePreset(const CloudPresetPtr &preset);
    void updateDownloadState();
    void rebuild();
    void redraw();
    // A redraw asked from inside one of the card's own buttons runs after the current event: the button
    // is part of what a redraw replaces.
    void scheduleRedraw();
    QString pictureAddress(const std::optional<QString> &key, int size) const;

    CloudPresetCardConfig m_config;
    CloudPresetPtr m_preset;
    CloudDownloadTaskPtr m_download;
    QString m_date;
    QStringList m_tags;
    QMetaObject::Connection m_registryConnection;
    QPointer<QWidget> m_body;
    bool m_hovered = false, m_pressed = false;
    bool m_redrawQueued = false;
    int m_redraws = 0;
};

} // namespace zyvo::cloud
