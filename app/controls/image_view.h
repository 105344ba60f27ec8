#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

namespace image {
// Only http and https addresses are fetched ("--" marks a missing picture; the test is case-sensitive).
bool isWebAddress(const QString &source);
// Pictures are decoded at the box size in whole pixels (fraction dropped).
QSize decodeSize(std::optional<double> width, std::optional<double> height);
} // namespace image

enum class ImageLoadState { loading, completed, failed, fallback };

struct ImageViewConfig {
    QString source;
    std::optional<double> width;
    std::optional<double> height;
    Qt::AspectRatioMode fit = Qt::KeepAspectRatioByExpanding;
    double borderRadius = 0;
    std::function<QWidget *()> fallback;
    std::function<QWidget *()> errorView;
    bool showLoading = true;
};

// A web picture (fetched, cached for the run, 3 retries 100 ms apart) or a fallback view.
class ImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetries = 3;
    static constexpr int kRetryDelayMs = 100;
    explicit ImageView(ImageViewConfig config, QWidget *parent = nullptr);
    // A view that goes while its picture downloads ends the download with it.
    ~ImageView() override;
    ImageLoadState state() const { return m_state; }
    int attempts() const { return m_attempts; }
    QSize sizeHint() const override;
    static void setNetworkAccessManager(QNetworkAccessManager *nam);
    static void clearCache();
signals:
    void stateChanged(zyvo::controls::ImageLoadState state);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void fetch();
    void setState(ImageLoadState s);
    ImageViewConfig m_config;
    ImageLoadState m_state = ImageLoadState::loading;
    QImage m_image;
    int m_attempts = 0;
    QPointer<QWidget> m_child;
    QPointer<QNetworkReply> m_reply;
};

} // namespace zyvo::controls
