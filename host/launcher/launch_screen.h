#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zyvo::host {

// The app's name as drawn on a start screen of one size: the part of the screen that is not plain
// background, and where it sits.
struct NameImage {
    QSize screenSize;     // the screen's size in logical pixels
    int scalePercent = 0; // the screen's device pixel ratio, in hundredths
    QString look;         // what else decides how the name is drawn: see currentLook()
    QPoint at;            // the image's top left on the screen, logical pixels
    QImage image;         // opaque, at device pixels

    bool isNull() const { return image.isNull(); }
    bool fits(QSize size, qreal dpr, const QString &look) const;
    static QString currentLook();
    // A small file of our own: a header and the raw pixels. A short, foreign or damaged file reads as null.
    static NameImage read(const QString &path);
    bool write(const QString &path) const;
    bool operator==(const NameImage &o) const;
};

// The first screen zyvo-audio shows, before the application is loaded: the app's name on a dark page,
// laid out and drawn as the app's own start page does it (same object name, colours, font and size), so
// that the app's page can take its place without a visible change.
//
// Loading the system's font configuration costs more than the rest of the screen together, so the name is
// drawn from an image of it kept from the last run (`cachePath`), or else from the one made when the
// editor was built (`shippedPath`), when that image is of the same screen size; otherwise, and always
// after the first paint, the name is laid out with the font itself. After the first paint the name is
// rendered with the font once more and the user's image is written when what was kept differs.
class LaunchScreen : public QWidget {
    Q_OBJECT
public:
    explicit LaunchScreen(QString cachePath = {}, QString shippedPath = {}, QWidget *parent = nullptr);

    static constexpr QRgb kBackground = 0xff181818;

    // The font of the name for a page of `size`: the app's start-page rule, 60 design units of a
    // 2180 x 1710 design against the smaller of the two scale factors, rounded up, at least 12 px.
    static int namePixelSize(QSize size);

    // The name of a screen of `size`, rendered with the font.
    static NameImage renderName(QSize size, qreal dpr);

    // Whether this screen draws the name from the kept image (decided at its first resize).
    bool drawsKeptImage() const { return m_drawKept; }
    // The label that draws the name with the font; null while the kept image serves.
    QLabel *nameLabel() const { return m_name; }

    // Renders the name with the font at the current size and writes the kept image if it differs.
    // Returns whether the file now holds this screen's name.
    bool refreshKeptImage();
    // The same work for later, apart from this screen (which the application replaces): what it needs of
    // the screen is taken now.
    std::function<bool()> keptImageRefresh() const;

signals:
    // Once, after the first paint has been done (queued behind it, so the screen is up when it arrives).
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void useKeptImage(bool on);
    void ensureLabel();

    QString m_cachePath;
    NameImage m_users, m_shipped;
    NameImage m_kept; // the one drawn at the first paint
    QLabel *m_name = nullptr;
    bool m_drawKept = false;
    bool m_painted = false;
};

} // namespace zyvo::host
