#pragma once

#include <QObject>
#include <QString>

namespace zyvo::cloud {

// The small observable holders the cloud screens share with their state objects. Each can be disposed:
// its listeners are dropped and later changes reach nobody.

class ObservableText : public QObject {
    Q_OBJECT
public:
    explicit ObservableText(QString value = {}, QObject *parent = nullptr) : QObject(parent), m_value(std::move(value)) {}
    const QString &value() const { return m_value; }
    void setValue(const QString &value) {
        if (value == m_value) return;
        m_value = value;
        if (!m_disposed) emit changed(m_value);
    }
    bool isDisposed() const { return m_disposed; }
    void dispose() {
        m_disposed = true;
        disconnect(this, &ObservableText::changed, nullptr, nullptr);
    }
signals:
    void changed(const QString &value);

private:
    QString m_value;
    bool m_disposed = false;
};

class ObservableInt : public QObject {
    Q_OBJECT
public:
    explicit ObservableInt(int value = 0, QObject *parent = nullptr) : QObject(parent), m_value(value) {}
    int value() const { return m_value; }
    void setValue(int value) {
        if (value == m_value) return;
        m_value = value;
        if (!m_disposed) emit changed(m_value);
    }
    bool isDisposed() const { return m_disposed; }
    void dispose() {
        m_disposed = true;
        disconnect(this, &ObservableInt::changed, nullptr, nullptr);
    }
signals:
    void changed(int value);

private:
    int m_value = 0;
    bool m_disposed = false;
};

// The text of an input field with its selection, kept apart from the widget so a state object can own it
// and a field can be rebuilt over it.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(QString text = {}, QObject *parent = nullptr) : QObject(parent), m_text(std::move(text)) {}
    const QString &text() const { return m_text; }
    // The cursor goes to the end; no selection.
    void setText(const QString &text) {
        const bool differs = text != m_text || m_selectionStart != m_selectionEnd;
        m_text = text;
        m_selectionStart = m_selectionEnd = int(m_text.size());
        if (differs && !m_disposed) emit changed();
    }
    // Empty text, no selection.
    void clear() { setText({}); }
    bool isDisposed() const { return m_disposed; }
    void dispose() {
        m_disposed = true;
        disconnect(this, &TextController::changed, nullptr, nullptr);
    }
signals:
    void changed();

private:
    QString m_text;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    bool m_disposed = false;
};

// Whether an input holds the keyboard focus; the field widget follows it.
class FocusNode : public QObject {
    Q_OBJECT
public:
    explicit FocusNode(QObject *parent = nullptr) : QObject(parent) {}
    bool hasFocus() const { return m_focus; }
    void requestFocus() { setFocus(true); }
    void unfocus() { setFocus(false); }
    bool isDisposed() const { return m_disposed; }
    void dispose() {
        m_focus = false;
        m_disposed = true;
        disconnect(this, &FocusNode::focusChanged, nullptr, nullptr);
    }
signals:
    void focusChanged(bool focused);

private:
    void setFocus(bool on) {
        if (m_disposed || on == m_focus) return;
        m_focus = on;
        emit focusChanged(m_focus);
    }
    bool m_focus = false;
    bool m_disposed = false;
};

} // namespace zyvo::cloud
