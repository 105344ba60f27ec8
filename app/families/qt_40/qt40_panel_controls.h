#pragma once

// Small controls of the first family's block editor panels: the page dots, the two-position switch with
// captions above and below, the option tile that opens a list, and the add button of an empty place.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {
class FadingValue;
}

namespace zyvo::families::qt40 {

// The pager's indicator: one rounded bar per page, the current one white at 40 %. A click on a bar
// chooses its page.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(int count, QWidget *parent = nullptr);
    int count() const { return m_count; }
    int current() const { return m_current; }
    void setCurrent(int page);
    QRect barRect(int page) const;
    QSize sizeHint() const override;
signals:
    void chosen(int page);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_count;
    int m_current = 0;
};

// A vertical two-position switch: the thumb up or down. With `inverted` a value of 1 sits up (the top
// caption), else a value of 0 does.
class PanelVerticalSwitch : public QWidget {
    Q_OBJECT
public:
    PanelVerticalSwitch(int value, bool inverted, std::function<void(int)> onChanged, QWidget *parent = nullptr);
    int value() const { return m_value; }
    void setValue(int value);
    bool thumbUp() const { return (m_value == 1) == m_inverted; }
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_value;
    bool m_inverted;
    std::function<void(int)> m_onChanged;
};

// A vertical switch of several positions (the first at the top): a click on a position chooses it, a
// click on the thumb moves on to the next one. The chosen index goes to the callback.
class PanelPositionSwitch : public QWidget {
    Q_OBJECT
public:
    PanelPositionSwitch(int positions, int current, std::function<void(int)> onChosen, QWidget *parent = nullptr);
    int positions() const { return m_positions; }
    int current() const { return m_current; }
    void setCurrent(int current);
    // Chooses a position as a click there does.
    void choose(int index);
    // The thumb's rectangle at a position.
    QRectF thumbRect(int index) const;
    QSize sizeHint() const override;
signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_positions;
    int m_current;
    std::function<void(int)> m_onChosen;
};

// A dark box showing the current option in the family's cyan; a tap opens the option list under it
// and the chosen row's index goes to the callback. A picture per option is drawn when it is packaged,
// else the option's text stands for it.
class PanelOptionTile : public QWidget {
    Q_OBJECT
public:
    PanelOptionTile(QStringList options, int current, std::function<void(int)> onChosen, QWidget *parent = nullptr);
    void setPictures(QStringList pictures) { m_pictures = std::move(pictures); update(); }
    void setCurrent(int current);
    int current() const { return m_current; }
    // The text shown: the option, "--" for an index beyond the list.
    QString shownText() const;
    const QStringList &options() const { return m_options; }
    // What the box and its list say while there are no options yet (they are still being read); none
    // shows "--" and opens no list.
    void setEmptyText(const QString &text);
    // A long list opens as columns (filled top to bottom) instead of one scrolling column; the marked
    // option gets a line on its top edge, and `label` turns (option, index) into the text shown.
    void setColumnGrid(std::optional<int> markedIndex, std::function<QString(const QString &, int)> label = {});
    void openList();
    bool isListOpen() const { return m_listOpen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QStringList m_options;
    QStringList m_pictures;
    int m_current;
    std::function<void(int)> m_onChosen;
    QString m_emptyText;
    bool m_listOpen = false;
    bool m_columnGrid = false;
    std::optional<int> m_marked;
    std::function<QString(const QString &, int)> m_label;
};

// The delay page's tempo button: a square with a glowing outline in the tap colour and the word in
// capitals; the glow widens while pressed. Taps closer together than the press button's repeat guard
// (300 ms) count once.
class PanelTapButton : public QWidget {
    Q_OBJECT
public:
    PanelTapButton(QString label, std::function<void()> onTap, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    // A tap as the mouse makes it: press, then release inside.
    void tap();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QString m_label;
    QWidget *m_area = nullptr;
};

// The add button of an empty place: the add picture (a drawn plus when it is not packaged) at full
// opacity, 50 % while hovered and 80 % while pressed; `side` design units square.
class PanelAddButton : public QWidget {
    Q_OBJECT
public:
    // Its face fades between the pressed, hovered and resting opacities over kFadeMs.
    static constexpr int kFadeMs = 160;
    explicit PanelAddButton(std::function<void()> onTap, QWidget *parent = nullptr, int side = 100);
    // The opacity the face is heading for, and the one drawn now.
    double opacity() const;
    double shownOpacity() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void follow();
    std::function<void()> m_onTap;
    int m_side = 100;
    bool m_hovered = false;
    bool m_pressed = false;
    controls::FadingValue *m_fade = nullptr;
};

} // namespace zyvo::families::qt40
