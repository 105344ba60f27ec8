#pragma once

// The third family's block model panel beside the chain strip: the selected block's model picture (a common
// capture icon for captured amp models) and the chooser that shows the model's name and opens its model list.

#include "app/catalog/stomp_catalogue_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zyvo::controls {
class ImageToggleButton;
}

namespace zyvo::home {

inline const QString kModelListPopupTag = QStringLiteral("effectModel");
inline const QString kCaptureModelIcon = QStringLiteral("assets/image/icon/nam/icon_nam_image.png");

// The picture of a model entry: the capture icon for NAM, NAMB, CAPT, Image, MLCAPT and DeepImage contents.
QString blockModelIcon(const catalog::StompEffectModel &model);
// The block the panel shows: the selected chain entry's type, else the state's current set.
catalog::EffectBlockType panelBlockType(const catalog::StompCatalogueState &state);

struct BlockModelPanelConfig {
    // Maps a list position to the device's model number, sends it for the block and updates the controller.
    std::function<void(catalog::StompCatalogueState &, int position)> setActiveIndex;
};

class BlockModelPanel : public QWidget {
    Q_OBJECT
public:
    BlockModelPanel(catalog::StompCatalogueState &state, BlockModelPanelConfig config, QWidget *parent = nullptr);
    void refresh();

    bool showsModel() const { return m_content && m_content->isVisible(); }
    QString caption() const;
    QString modelName() const;
    QStringList pictures() const { return m_pictures; }
    int position() const { return m_position; }
    QPushButton *chooser() const { return m_chooser; }
    // The model list below the chooser; a chosen row calls setActiveIndex.
    void openModelList();

private:
    catalog::StompCatalogueState &m_state;
    QPointer<catalog::StompCatalogueState> m_guard;
    BlockModelPanelConfig m_config;
    QWidget *m_content = nullptr;
    QWidget *m_pictureArea = nullptr;
    controls::ImageToggleButton *m_picture = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_chooser = nullptr;
    QStringList m_pictures;
    int m_position = 0;
};

} // namespace zyvo::home
