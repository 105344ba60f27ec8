#pragma once

#include <QWidget>

class QLabel;

namespace zyvo::host {

// The first screen zyvo-audio shows, before the application is loaded: the app's name on a dark page,
// drawn as the app's own start page draws it (same object name, colours, font and size), so that the
// app's page can take its place without a visible change.
class LaunchScreen : public QWidget {
    Q_OBJECT
public:
    explicit LaunchScreen(QWidget *parent = nullptr);

    // The font of the name for a page of `size`: the app's start-page rule, 60 design units of a
    // 2180 x 1710 design against the smaller of the two scale factors, rounded up, at least 12 px.
    static int namePixelSize(QSize size);

signals:
    // Once, after the first paint has been done (queued behind it, so the screen is up when it arrives).
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_name = nullptr;
    bool m_painted = false;
};

} // namespace zyvo::host
