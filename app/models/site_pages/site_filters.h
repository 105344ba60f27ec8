#pragma once

#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/site_controls.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace zyvo::models::site {

inline constexpr const char *kSortMenuTag = "tone3000_sort";

// The localised menu label of a sort.
QString sortLabel(ToneSort sort);

// Opens the site's web address in the browser; replaceable so tests never start one.
void openToneSite();
void setToneSiteOpener(std::function<void()> opener);
// The site's domain name as shown in the credits.
QString toneSiteDomain();

// The search box bound to the page state's search text.
class ToneSearchField : public QWidget {
    Q_OBJECT
public:
    ToneSearchField(ToneSiteState &state, double scale = 1.0, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    bool showsClearButton() const;
    // The cross button as the pointer presses it.
    void pressClear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void syncClear();
    QPointer<ToneSiteState> m_state;
    QLineEdit *m_edit;
    SiteIconButton *m_clear = nullptr;
    QWidget *m_clearSpace = nullptr;
    bool m_focused = false;
};

// Whether the sort menu opens upwards: too little room below for five items and more room above.
bool sortMenuOpensUpwards(double buttonTop, double buttonHeight, double windowHeight, double itemHeight);

class SortButton : public HoverFillWidget {
    Q_OBJECT
public:
    SortButton(ToneSort current, bool enabled, std::function<void(ToneSort)> onChange, double scale = 1.0,
               QWidget *parent = nullptr);
    ToneSort current() const { return m_current; }
    bool isEnabledButton() const { return m_enabled; }
    // A tap as the pointer gives it: opens the menu when enabled.
    void tap() { tapped(); }
    // The menu's pick (closes the menu; reports only a change).
    void choose(ToneSort sort);

protected:
    QColor targetFill() const override;
    QColor borderColour() const override { return kBorder; }
    double radius() const override;
    void tapped() override;
    bool reactsToPointer() const override { return m_enabled; }
    void paintEvent(QPaintEvent *) override;

private:
    ToneSort m_current;
    bool m_enabled;
    std::function<void(ToneSort)> m_onChange;
    double m_scale;
};

// The menu of the five sorts, the current one marked.
class SortMenu : public QWidget {
    Q_OBJECT
public:
    SortMenu(ToneSort current, int width, int height, int itemHeight, std::function<void(ToneSort)> onPick,
             double scale, QWidget *parent = nullptr);
    QStringList itemLabels() const;
    void pick(int index);
};

class FilterChip : public HoverFillWidget {
    Q_OBJECT
public:
    FilterChip(QString label, bool selected, std::function<void()> onTap, double scale = 1.0, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void tap() { tapped(); }

protected:
    QColor targetFill() const override;
    QColor borderColour() const override;
    double radius() const override { return height() / 2.0; }
    void tapped() override;
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
    double m_scale;
};

// AMP+CAB and AMP HEAD, a divider, then A2, A1 and Custom.
QWidget *makeFilterChipRow(ToneSiteState &state, double scale, int gap, int dividerHeight, int archGap,
                           QWidget *parent = nullptr);

// "Page x of y", previous, the page window and next.
class TonePager : public QWidget {
    Q_OBJECT
public:
    TonePager(ToneSiteState &state, double buttonSize, int gap, bool withLabel, QWidget *parent = nullptr);
    QString pageText() const { return m_text; }
    QList<PageNumberButton *> buttons() const;
    // The window's entries as shown: numbers, "…" for a gap.
    QStringList entryTexts() const;

private:
    QString m_text;
};

// The credits and disclaimer under the list, with the site's domain as a link.
class SiteAttribution : public QWidget {
    Q_OBJECT
public:
    explicit SiteAttribution(double scale = 1.0, QWidget *parent = nullptr);
    void activateLink() { openToneSite(); }
};

} // namespace zyvo::models::site
