#pragma once

// Small pieces the family's settings pages share: the level rules of the settings bytes, the turned position
// selector, the page frame and the "not saved" notice.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace zyvo::families::rb7k {

// A settings level 0..100 shown in dB: raw / 100 x 24 - 12.
double settingsDbOfByte(int raw);
// "+" above 0, the dB value without decimals, "dB": 75 gives "+6dB", 50 "0dB", 0 "-12dB".
QString settingsDbText(int raw);
// A vertical slider position, a fraction measured from the top, as the stored level: 100 - round(f x 100),
// held to 0..100.
int settingsByteFromFraction(double fromTop);

inline const QColor kRb7kSettingsAccent = QColor(0x98, 0xE8, 0xE8);

// A row of positions turned a quarter turn clockwise, so the first position is on top: the chosen one lit in
// the family accent. A tap on a position reports its index.
class Rb7kTurnedSelector : public QWidget {
    Q_OBJECT
public:
    Rb7kTurnedSelector(int count, int index, std::function<void(int)> onChosen, QWidget *parent = nullptr);
    int index() const { return m_index; }
    void setIndex(int i) {
        if (i == m_index) return;
        m_index = i;
        update();
    }
    int count() const { return m_count; }
    QRect positionRect(int i) const;
    // What a tap on position i does.
    void choose(int i);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_count;
    int m_index;
    std::function<void(int)> m_onChosen;
};

// The settings pages' frame: the title with a back button over #151515 and the family's background picture.
QWidget *newRb7kSettingsFrame(const QString &title, QWidget *body, const QString &objectName);

// The family's text in the app's language (simplified Chinese, traditional Chinese, else English).
QString rb7kSettingsText(const QString &hans, const QString &hant, const QString &english);

// Tells the user that the device did not take a setting and the page shows what it holds again.
void showRb7kSettingNotSaved();

} // namespace zyvo::families::rb7k
