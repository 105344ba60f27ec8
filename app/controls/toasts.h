#pragma once

#include "app/controls/dialog_layer.h"
#include "app/controls/loading_view.h"
#include "app/controls/styles.h"

#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>

namespace zyvo::controls {

struct ToastOptions {
    std::optional<Alignment> alignment;
    bool adjustTopCentre = true;
    bool adjustBottom = true;
    std::optional<QColor> background;
    bool isError = false;
    std::optional<TextStyle> textStyle;
    bool replaceShown = false;
    bool refreshInPlace = false;
};

// The alignment a toast ends up at after the top/centre and bottom adjustments.
Alignment adjustedToastAlignment(std::optional<Alignment> alignment, bool adjustTopCentre, bool adjustBottom);
QColor toastBoxColour(const ToastOptions &options);
ToastMode toastMode(const ToastOptions &options);

// The drawn toast: a rounded box with the text centred, at most four lines.
class ToastView : public QWidget {
    Q_OBJECT
public:
    ToastView(const QString &text, QColor box, TextStyle style, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor boxColour() const { return m_box; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString elided(int textWidth) const;
    QString m_text;
    QColor m_box;
    TextStyle m_style;
};

// A short message box over the main window; a blank text shows nothing.
void showToast(const QString &text, const ToastOptions &options = {});
// Orange toast a quarter above the centre.
void showTopToast(const QString &text);
// The red error toast most screens use.
void showToastMessage(const QString &text, bool adjustTopCentre = true, bool refreshInPlace = false,
                      bool replaceShown = false);

// The loading overlay, with no minimum time.
void showLoading(QColor maskColour = Qt::transparent, std::function<QWidget *()> builder = {});
void showLoadingWithMinimum(int minimumTimeMs = 200, BackBehaviour back = BackBehaviour::Normal);
void dismissLoading();

struct TaggedLoadingOptions {
    QString tag = QStringLiteral("loading2");
    QString message;
    bool showButton = false;
    std::function<void()> onButton; // default: close this tag's loading
    QString buttonLabel;
    QColor maskColour = Qt::transparent;
};
// A permanent, keep-single custom dialog with a spinner; the future completes when it closes.
DialogFuturePtr showTaggedLoading(const TaggedLoadingOptions &options = {});
void dismissTaggedLoading(const QString &tag = QStringLiteral("loading2"));

} // namespace zyvo::controls
