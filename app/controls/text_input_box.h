#pragma once

#include "app/controls/styles.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QValidator;

namespace zyvo::controls {

struct InputBorder {
    QColor colour;
    double width = 1.5; // design units
};

enum class KeyboardKind { text, multiline, number };
enum class InputAction { done, search, next };

struct TextInputBoxConfig {
    int maxLines = 1;
    std::optional<QColor> background;
    bool enabled = true;
    bool obscure = false;
    bool bordered = true;
    QString hintText;
    std::optional<TextStyle> hintStyle;
    std::optional<TextStyle> textStyle;
    Qt::Alignment textAlign = Qt::AlignLeft;
    std::optional<InputBorder> focusedBorder;
    std::optional<InputBorder> unfocusedBorder;
    std::optional<double> cornerRadius;
    InputAction textInputAction = InputAction::done;
    QString initialText;
    std::optional<KeyboardKind> keyboardType;
    std::optional<int> maxLength;           // an input filter: at most this many characters
    QValidator *validator = nullptr;        // other input filters (owned by the box)
    std::optional<QMargins> contentInsets;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
    std::function<void(bool)> onFocusChange;
    bool trackFocus = true;
    QWidget *prefix = nullptr; // owned by the box
    QWidget *suffix = nullptr; // owned by the box
};

// The app's single-style text entry: a box with its own fill, corners and a focus-dependent border.
class TextInputBox : public QWidget {
    Q_OBJECT
public:
    explicit TextInputBox(TextInputBoxConfig config, QWidget *parent = nullptr);
    const TextInputBoxConfig &config() const { return m_config; }
    KeyboardKind keyboardKind() const;
    QString text() const;
    void setText(const QString &text);
    bool editorHasFocus() const;
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    // The border drawn now (none when not bordered).
    std::optional<InputBorder> currentBorder() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextInputBoxConfig m_config;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    bool m_focused = false;
};

} // namespace zyvo::controls
