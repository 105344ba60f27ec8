#pragma once

#include "app/frame/locale.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zyvo::cloud {

// The page's own labels, readable whatever language is active: key "language", "appUpdate",
// "alreadyLatest" or "updateNow" (any other key gives the "language" label).
QString settingsText(const QString &key, const frame::AppLocale &locale);
QString settingsPageTitle(const frame::AppLocale &locale);
// "English", "简体中文", "繁體中文", ...; "--" for a locale outside the ten.
QString localeDisplayName(const frame::AppLocale &locale);
// The chosen locale, else the locale the app shows.
frame::AppLocale settingsPageLocale();

// One row: icon, title, value, chevron; the whole row takes the tap.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    enum class Icon { Globe, SystemUpdate };
    SettingsRow(Icon icon, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setValue(const QString &value);
    QString title() const { return m_title; }
    QString value() const { return m_value; }
    void setDotVisible(bool on);
    bool dotVisible() const { return m_dot; }
    double dotOpacity() const { return m_dotOpacity; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pulse();
    Icon m_icon;
    QString m_title;
    QString m_value;
    bool m_dot = false;
    double m_dotOpacity = 1.0;
    qint64 m_pulseStart = 0;
};

// The "appGlobalSetting" page: the language row (opens the language sheet) and the update row.
class AppSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit AppSettingsPage(QWidget *parent = nullptr);
    SettingsRow *languageRow() const { return m_language; }
    SettingsRow *updateRow() const { return m_update; }
    QLabel *titleLabel() const { return m_title; }
    void refresh();
    void openLanguageSheet();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *m_title;
    SettingsRow *m_language;
    SettingsRow *m_update;
};

// The bottom sheet listing the ten languages; a tap changes the language and closes the sheet.
class LanguageSheet : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSheet(QWidget *parent = nullptr);
    QStringList rowNames() const;
    int selectedRow() const;
    void choose(int row);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF rowRect(int row) const;
    QList<frame::AppLocale> m_locales;
};

// Shows the language sheet over the main window (tag "languageSheet").
void showLanguageSheet();

} // namespace zyvo::cloud
