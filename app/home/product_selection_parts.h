#pragma once

#include "app/control/link_page_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::home {

// One product of the product-selection page: the product's logo fills the tile inside a thin grey
// border; a tap switches the application to that product.
class ProductTile : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBorderWidth = 1.6;
    // model: null takes the app-wide link page model.
    explicit ProductTile(control::OfferedProduct product, control::LinkPageModel *model = nullptr,
                         QWidget *parent = nullptr);

    const control::OfferedProduct &product() const { return m_product; }
    // False when the logo picture is missing: the tile then shows the product's name.
    bool hasLogo() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    control::OfferedProduct m_product;
    QPointer<control::LinkPageModel> m_model;
};

class ScanButton;

// The scan row above the found devices: "Nearby Devices:" on the left, on the right a button that
// stops a running scan ("Stop", dimmed) or starts one ("Scan"); while scanning a highlighted line runs
// under the row. Follows the BLE link's scanning state.
class ScanRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double kScanningOpacity = 0.6;
    static constexpr int kLineHeight = 4;

    explicit ScanRow(control::LinkPageModel *model = nullptr, QWidget *parent = nullptr);

    QString labelText() const;
    QString buttonText() const;
    double buttonOpacity() const;
    int lineHeight() const;
    QWidget *button() const;

public slots:
    void refresh();

private:
    QPointer<control::LinkPageModel> m_model;
    QLabel *m_label = nullptr;
    ScanButton *m_button = nullptr;
    QWidget *m_line = nullptr;
};

// The localised texts of the scan row ("Nearby Devices", "Scan", "Stop").
QString scanRowText(const QString &key);

// The settings button of the device pages: the app-update check first when the update state is
// registered, then the "appGlobalSetting" page on the root navigator unless it is open already.
struct SettingsButtonOptions {
    // Replaces the update check (tests); empty: the app-update state's check against the cloud.
    std::function<QCoro::Task<void>()> versionCheck;
};
QCoro::Task<void> openAppSettings(SettingsButtonOptions options = {});

} // namespace zyvo::home
