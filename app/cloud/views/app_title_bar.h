#pragma once

#include "app/frame/locale.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QNetworkAccessManager;

namespace zyvo::cloud {

class CloudAccountModel;

// Where the language list opens: below the button when its top lies in the upper half of the screen, else
// above it. The popup layer's point moves `belowShift` down or `aboveShift` up; the list is at most
// max(0, screen - top - gap) - margin high below, max(0, top - gap) above.
struct LanguageListPlacement {
    bool below = true;
    double shift = 0;     // added to the attach point's y
    double maxHeight = 0; // the list's height limit
};
LanguageListPlacement languageListPlacement(double buttonTop, double buttonHeight, double screenHeight, double gap = 24,
                                            double margin = 20, double belowShift = 24, double aboveShift = 20);

// The locale the button shows: the chosen one, else the one the app shows.
frame::AppLocale shownLanguageLocale();
// The position of a locale in the language list (0 for one outside it).
int languageListPosition(const frame::AppLocale &locale);

// The app's language drop-down: the name box (220 units) with the shown locale's name and the caret box
// (60 units), which turns by half a turn while the list is open. A tap opens the list of the ten languages;
// picking one changes the app's locale and closes the list.
class LanguageMenuButton : public QWidget {
    Q_OBJECT
public:
    static constexpr double kNameWidth = 220;
    static constexpr double kCaretWidth = 60;
    static constexpr double kGap = 4;
    static constexpr double kRowHeight = 80;
    static inline const QString kPopupTag = QStringLiteral("languageMenu");

    explicit LanguageMenuButton(QWidget *parent = nullptr);
    QString shownName() const;
    bool isOpen() const { return m_open; }
    static constexpr int kCaretTurnMs = 250;
    // The caret's turn in turns: 0 closed, 0.5 open, in between while it turns.
    double caretTurn() const { return m_turn; }
    QSize sizeHint() const override;
    // openLanguageMenu: the list below or above the button, marked open until it closes. Nothing when the
    // button is not laid out.
    void openMenu();

signals:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void setOpen(bool open);
    void stepCaret();
    bool m_open = false;
    double m_turn = 0;
    double m_turnFrom = 0;
    qint64 m_turnStart = 0;
    bool m_pressed = false;
    bool m_hovered = false;
};

// The open language list: one 80-unit row per language, bold, the chosen one in the accent colour.
class LanguageList : public QWidget {
    Q_OBJECT
public:
    LanguageList(int selected, int width, int maxHeight, bool alignBottom, QWidget *parent = nullptr);
    QStringList rowNames() const;
    int selectedRow() const { return m_selected; }
    QRect rowRect(int row) const;
    void choose(int row);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int contentHeight() const;
    int m_selected;
    bool m_alignBottom;
    int m_scroll = 0;
};

// The app's top bar: 116 units high on near-black, the app icon (32 units) after a 32-unit gap, a flexible
// space, the app-update notice and the language button.
class AppTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 116;
    explicit AppTitleBar(QWidget *parent = nullptr);
    LanguageMenuButton *languageButton() const { return m_language; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void relayout();
    QLabel *m_icon = nullptr;
    QWidget *m_update = nullptr;
    LanguageMenuButton *m_language = nullptr;
};

// The cloud button's picture at 90 x 90 with 15 above and below: opacity 0.8 pressed, 0.5 hovered, else 1;
// it fades from one to the next over 160 ms.
double cloudButtonOpacity(bool pressed, bool hovered);
inline constexpr int kCloudButtonFadeMs = 160;

// The account badge at the head of the device list's side panel (70 units high): the avatar circle with a
// white border, the user's name (or the signed-out text) in one line of at most 400 units, and the cloud
// button. A tap on the avatar or the name opens the profile (signing in first); the cloud button opens the
// tone library. Rebuilt whenever the account model changes.
class AccountBadge : public QWidget {
    Q_OBJECT
public:
    // model: null takes the app's account model when one is registered.
    explicit AccountBadge(CloudAccountModel *model = nullptr, QWidget *parent = nullptr);
    QString nameText() const;
    QLabel *nameLabel() const { return m_name; }
    QWidget *avatar() const { return m_avatar; }
    QWidget *cloudButton() const { return m_cloud; }
    // The cloud button's opacity as it shows now (fading after a hover or press).
    double cloudButtonShownOpacity() const;
    // Replaces what the cloud button and the avatar run (tests); empty: the app's actions.
    std::function<void()> openLibrary;
    std::function<void()> openProfile;
    // The user's picture has arrived and replaced the placeholder.
    bool showsUserPicture() const;

public slots:
    void refresh();

signals:
    void pictureLoaded();

private:
    void profile();
    void loadPicture(const QString &key);
    QString m_pictureAddress;
    QNetworkAccessManager *m_ownNetwork = nullptr;
    QPointer<CloudAccountModel> m_model;
    QWidget *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QWidget *m_cloud = nullptr;
};

} // namespace zyvo::cloud
