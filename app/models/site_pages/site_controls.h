#pragma once

#include "app/controls/fitting_text.h"
#include "app/models/site_pages/site_icons.h"
#include "app/models/site_pages/site_style.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::models::site {

// Plain text only: site texts are never read as markup.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

// The library's elided text, under the name the site pages know it by.
using ElidedLabel = controls::ElidedLabel;

// A widget whose fill follows the pointer: the fill moves to its new colour over 140 ms.
class HoverFillWidget : public QWidget {
    Q_OBJECT
public:
    explicit HoverFillWidget(QWidget *parent = nullptr);
    bool isHovered() const { return m_hovered; }
    bool isPressedDown() const { return m_pressed; }
    // Sets the hover state as the pointer would.
    void setHovered(bool on);

protected:
    virtual QColor targetFill() const = 0;
    virtual QColor borderColour() const { return Qt::transparent; }
    virtual double radius() const { return height() / 2.0; }
    // A tap (press and release inside); does nothing by default.
    virtual void tapped() {}
    virtual bool reactsToPointer() const { return true; }
    void refreshLook(bool animate = true);
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QColor m_fill;
    quint64 m_lookGeneration = 0;
    bool m_hovered = false;
    bool m_pressed = false;
};

struct StateMessageConfig {
    QString title;
    QString message;
    SiteIcon icon = SiteIcon::none;
    std::optional<QString> actionLabel;
    std::function<void()> action;
    bool busy = false;
    double scale = 1.0;
};

// The loading, empty and error state of a page or section: spinner or icon, title, message, and a
// primary button only when both a label and an action are given.
class StateMessageView : public QWidget {
    Q_OBJECT
public:
    explicit StateMessageView(StateMessageConfig config, QWidget *parent = nullptr);
    const StateMessageConfig &config() const { return m_config; }
    bool hasActionButton() const { return m_button != nullptr; }
    QWidget *actionButton() const { return m_button; }

private:
    StateMessageConfig m_config;
    QWidget *m_button = nullptr;
};

// An error above a section that can be retried.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    ErrorBanner(QString message, std::function<void()> retry, double scale = 1.0, QWidget *parent = nullptr);
    QString message() const { return m_message; }
    QWidget *retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_message;
    QWidget *m_retry = nullptr;
};

class CountPill : public QWidget {
    Q_OBJECT
public:
    CountPill(QString text, double scale = 1.0, QWidget *parent = nullptr);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// A card with a header row (layers icon, title, the badge at the far end) over its child.
class SectionCard : public QWidget {
    Q_OBJECT
public:
    SectionCard(QString title, QWidget *child, QWidget *badge, double scale = 1.0, QWidget *parent = nullptr);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_title;
};

class InfoChip : public QWidget {
    Q_OBJECT
public:
    InfoChip(QString label, SiteIcon icon, bool highlighted, double scale = 1.0, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    bool highlighted() const { return m_highlighted; }
    SiteIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    SiteIcon m_icon;
    bool m_highlighted;
};

class TagPill : public QWidget {
    Q_OBJECT
public:
    TagPill(QString text, bool highlighted, double scale = 1.0, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    bool highlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    bool m_highlighted;
};

class MetaRow : public QWidget {
    Q_OBJECT
public:
    MetaRow(SiteIcon icon, QString label, QString value, double scale = 1.0, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QString value() const { return m_value; }

private:
    QString m_label, m_value;
};

// A title over a wrapping row of pills; nothing at all (no space taken) when the list is empty.
class ChipSection : public QWidget {
    Q_OBJECT
public:
    ChipSection(QString title, QStringList items, QString prefix, SiteIcon icon, double scale = 1.0,
                QWidget *parent = nullptr);
    // The pill texts as shown (prefix and item).
    QStringList pillTexts() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QStringList m_items;
    QString m_prefix;
};

class SiteButton : public HoverFillWidget {
    Q_OBJECT
public:
    SiteButton(QString label, std::function<void()> onPressed, SiteIcon icon = SiteIcon::none, bool primary = false,
               double scale = 1.0, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    bool isPrimary() const { return m_primary; }
    void press() { tapped(); }

protected:
    QColor targetFill() const override;
    QColor borderColour() const override;
    double radius() const override;
    void tapped() override;
    bool reactsToPointer() const override { return bool(m_onPressed); }

private:
    QString m_label;
    std::function<void()> m_onPressed;
    bool m_primary;
};

class SiteIconButton : public HoverFillWidget {
    Q_OBJECT
public:
    SiteIconButton(SiteIcon icon, std::function<void()> onPressed, QString tooltip, double size, double scale = 1.0,
                   QWidget *parent = nullptr);
    SiteIcon icon() const { return m_icon; }
    void press() { tapped(); }

protected:
    QColor targetFill() const override;
    QColor borderColour() const override { return kBorder; }
    double radius() const override;
    void tapped() override;
    bool reactsToPointer() const override { return bool(m_onPressed); }

private:
    SiteIcon m_icon;
    std::function<void()> m_onPressed;
    double m_scale;
};

// One square of the pager: the icon when given, else the label.
class PageNumberButton : public HoverFillWidget {
    Q_OBJECT
public:
    PageNumberButton(std::optional<QString> label, SiteIcon icon, bool enabled, bool selected, std::function<void()> onTap,
                     double size, QWidget *parent = nullptr);
    std::optional<QString> label() const { return m_label; }
    SiteIcon icon() const { return m_icon; }
    bool isEnabledButton() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    QColor textColour() const;
    // A tap as the pointer gives it (calls on tap only when enabled).
    void tap() { tapped(); }

protected:
    QColor targetFill() const override;
    double radius() const override;
    void tapped() override;
    bool reactsToPointer() const override { return m_enabled; }

private:
    std::optional<QString> m_label;
    SiteIcon m_icon;
    bool m_enabled, m_selected;
    std::function<void()> m_onTap;
};

} // namespace zyvo::models::site
