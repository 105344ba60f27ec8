#pragma once

#include "app/cloud/cloud_text_models.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace zyvo::controls {
class PressableArea;
class TextInputBox;
class RoundedTextButton;
}

namespace zyvo::cloud {

// The account forms are laid out in the design units of their own drawings, which are larger than the
// app's desktop design: a form length n takes 0.6 n of the app's design units, so a 2200-wide dialog fits
// the 2180-wide window with room to spare. Fonts never go below a readable 12 pixels.
constexpr double kAccountFormScale = 0.6;
constexpr int kMinimumFontPixels = 12;
int au(double n);     // logical pixels of n form units
int afont(double n);  // pixel size of a form font size n

namespace accent {
inline const QColor kCyan = QColor(0x6F, 0xF5, 0xF0);
inline const QColor kInputCyan = QColor(0x98, 0xE8, 0xE8);
inline const QColor kTeal = QColor(0x44, 0xD5, 0xB4);
inline const QColor kPink = QColor(0xFD, 0x83, 0xAC);
inline const QColor kHint = QColor(0xBB, 0xBB, 0xBB);
inline const QColor kPanel = QColor(0x2A, 0x2A, 0x2A, 245);
} // namespace accent

QLabel *accountLabel(const QString &text, const QColor &colour, double fontSize, bool bold, QWidget *parent = nullptr);

// The back arrow of the account panel's views: a white chevron; a release over it calls onTap.
QWidget *newBackArrow(std::function<void()> onTap);

// A tap target that shows a text (accent colour by default), at 60 % and underlined while hovered (the
// form links choose their own pressed and hovered opacities); a tap closer than 300 ms to the last
// accepted one is ignored.
controls::PressableArea *linkTextButton(const QString &text, std::function<void()> onTap, double fontSize = 36,
                                        QColor colour = accent::kCyan, double pressedOpacity = 0.6,
                                        double hoverOpacity = 0.6);

// An 80 x 80 white round tile holding a glyph (a painted letter here), followed by a small gap; with a
// tap action it is a tap target with the 300 ms guard and a glyph at 50 % while pressed.
QWidget *providerIconButton(const QString &glyph, QColor glyphColour = Qt::black, std::function<void()> onTap = {});

// The eye toggle of a password input: a crossed-out eye in white, full opacity while pressed and 40 %
// otherwise, with the 300 ms guard.
controls::PressableArea *visibilityToggle(double iconSize, double sidePadding, std::function<void()> onToggle);

// The form variants of the labelled account input.
enum class AccountFieldVariant { resetPage, registrationPage, resetDialog, registrationDialog };

struct AccountFieldConfig {
    TextController *controller = nullptr; // the field's text lives here
    QString label;
    QString hint;
    bool obscured = false;
    bool withToggle = false;
    std::function<void()> onToggle;
    bool enabled = true;
    QString objectName;
};

// A labelled text input: the label (white, bold) above, then the input with the variant's look. The input
// writes every change into the controller.
class AccountFormField : public QWidget {
    Q_OBJECT
public:
    AccountFormField(AccountFieldVariant variant, AccountFieldConfig config, QWidget *parent = nullptr);
    controls::TextInputBox *input() const { return m_input; }
    bool obscured() const;
    void setObscured(bool on);
    QLabel *label() const { return m_label; }

private:
    controls::TextInputBox *m_input = nullptr;
    QLabel *m_label = nullptr;
};

// One input of the log-in form: a rounded single-line input with a hint; a password input obscures its
// text while `obscured` and carries the eye toggle.
class CredentialField : public QWidget {
    Q_OBJECT
public:
    CredentialField(TextController &controller, const QString &hint, bool password, bool obscured,
                    std::function<void()> onToggle, QWidget *parent = nullptr);
    controls::TextInputBox *input() const { return m_input; }
    bool obscured() const;
    void setObscured(bool on);
    std::function<void()> onSubmitted;

private:
    controls::TextInputBox *m_input = nullptr;
};

// The band on top of the account dialogs: 196 high, white at 10 %, rounded top corners, a centred title.
QWidget *accountDialogHeader(const QString &title, QWidget *icon = nullptr, QWidget *parent = nullptr);

// The app's frosted dialog panel of a form width around the content.
QWidget *accountDialogPanel(QWidget *content, double formWidth);

// A rounded text button of a given size, fill and label.
controls::RoundedTextButton *accountButton(const QString &label, QColor fill, QColor labelColour, double width,
                                           double height, double radius, double fontSize);

// The send-code button over its disabled rounded input: pink border, the verify icon and the send-code
// text.
QWidget *sendCodeButton(double width, double radius, double iconWidth, double fontSize, AccountFieldVariant variant,
                        std::function<void()> onTap, QWidget *parent = nullptr);

// A picture of the account screens (the icon's drawn form of our own).
QPixmap accountIcon(const QString &path, int width, QColor tint = QColor());

} // namespace zyvo::cloud
