#pragma once

// The home page's top bar pieces: the pointer-following icon button and the third family's app bar.

#include "app/home/device_home_common.h"

#include <QLabel>
#include <QWidget>

namespace zyvo::home {

// A picture button whose opacity follows the pointer: 0.5 hovered, 0.8 pressed, 1 otherwise.
class TopBarIconButton : public QWidget {
    Q_OBJECT
public:
    TopBarIconButton(QString picture, QSize size, std::function<void()> onTap, QWidget *parent = nullptr);
    double currentOpacity() const;
    QString picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QString m_picture;
    std::function<void()> m_onTap;
    bool m_hovered = false, m_pressed = false;
};

// The third family's app bar: home button, the logo of the connected model, the page's "more" button, the
// model's name as title, the capture button and the maker logo. The scene lamps and the tempo field of the
// family stand in the page's preset header, not here.
class StompTopBar : public QWidget {
    Q_OBJECT
public:
    // `more` (may be none) is put after the logo; the bar takes it over.
    StompTopBar(QString title, QWidget *more, HomePageHooks hooks, QWidget *parent = nullptr);
    void refresh();
    QString logoPicture() const { return m_logoPicture; }
    int logoHeight() const { return m_logoHeight; }
    QLabel *titleLabel() const { return m_title; }
    QWidget *homeButton() const { return m_home; }
    QWidget *captureButton() const { return m_capture; }
    QLabel *makerLogo() const { return m_maker; }

private:
    HomePageHooks m_hooks;
    QLabel *m_logo = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_maker = nullptr;
    QString m_logoPicture;
    int m_logoHeight = 0;
    QWidget *m_home = nullptr, *m_capture = nullptr;
};

} // namespace zyvo::home
