#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::controls {

class RoundedTextButton;

struct TitledPageConfig {
    QWidget *body = nullptr; // owned by the page
    QString title;
    QWidget *titleView = nullptr;
    bool titleInRow = false;
    bool showBack = false;
    std::function<void()> onBack;
    std::function<void()> onTitleBarTap;
    QWidget *leading = nullptr;
    QWidget *trailing = nullptr;
    std::optional<double> barHeight; // logical pixels; default w(264)
    QColor barColor = QColor(13, 13, 13);
    QColor backgroundColor = Qt::black;
    bool resizeForKeyboard = false;
    QString backgroundImage; // asset path
    bool backgroundFade = false;
    bool backgroundTint = false;
    double backgroundOpacity = 1.0; // of the picture
};

// How a page leaves when its back button has no action of its own. The router installs its pop; the
// default pops a page that sits above another one in a QStackedWidget.
struct PageNavigator {
    static std::function<bool(QWidget *page)> &canPop();
    static std::function<void(QWidget *page)> &pop();
};

// The frame of the secondary pages: title bar with optional back button, leading and trailing views,
// the body under it and an optional background picture behind both.
class TitledPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kBackIcon = "assets/image/icon/control_icon_back_1.png";

    explicit TitledPage(TitledPageConfig config, QWidget *parent = nullptr);
    const TitledPageConfig &config() const { return m_config; }

    QWidget *titleBar() const { return m_bar; }
    QLabel *titleLabel() const { return m_titleLabel; }
    RoundedTextButton *backButton() const { return m_back; }
    QWidget *body() const { return m_config.body; }
    int barHeight() const;
    // Does what the back button does.
    void goBack();

signals:
    void titleBarTapped();

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    TitledPageConfig m_config;
    QWidget *m_bar = nullptr;
    QLabel *m_titleLabel = nullptr;
    RoundedTextButton *m_back = nullptr;
};

} // namespace zyvo::controls
