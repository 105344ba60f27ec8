/*
 * Builds a single row of controls over the controller and keeps the parts that depend on device
 * state current through refresh. Taps on the buttons go out through the optional page hooks, while
 * a tap on the title starts a reload on the controller directly. The constructor lays the row out
 * from left to right and calls refresh last, because that needs the scene marks to exist. The
 * controller is held both as a reference and as a guarded pointer, and the pointer is tested
 * before the reference is used.
 */
#include "app/families/qt_40/qt40_top_bar.h"

#include "app/control/qt40_controller.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/frame/version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace zyvo::families::qt40 {

using namespace home;

// ---------------------------------------------------------------- first family bar

namespace {
// A label that acts as a button: it reports a left click through a callback instead of a signal,
// so it needs no Q_OBJECT.
class TapLabel : public QLabel {
public:
    TapLabel(const QString &text, std::function<void()> onTap, QWidget *parent) : QLabel(text, parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        // Acting on release inside the label lets the user cancel a press by sliding off it before
        // letting go.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

Qt40TopBar::Qt40TopBar(control::Qt40Controller &controller, HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_guard(&controller), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("homeTopBar"));
    // The scaled sizes here have lower bounds, so a small window cannot shrink the bar below 24
    // pixels or its buttons below 16.
    setFixedHeight(std::max(24, controls::wi(116)));
    // Without auto fill the palette's window colour set below would not be painted for a child
    // widget.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 24, 24));
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(controls::wi(36), 0, controls::wi(36), 0);
    row->setSpacing(0);

    const int homeSize = std::max(16, controls::wi(60));
    m_home = new TopBarIconButton(QStringLiteral("assets/image/icon/home_icon_3.png"), QSize(homeSize, homeSize), [this] {
        if (m_hooks.showDeviceListPage) m_hooks.showDeviceListPage();
    }, this);
    m_home->setObjectName(QStringLiteral("homeButton"));
    row->addWidget(m_home);
    row->addSpacing(controls::wi(28));

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("familyLogo"));
    const QPixmap logoPm = homePixmap(QStringLiteral("plugins/qt_40/assets/image/icon/qt_40_logo.png"),
                                                 QSize(controls::wi(400), std::max(8, controls::wi(40))));
    // A picture that fails to load leaves a null pixmap; the family name in text then takes its
    // place.
    if (!logoPm.isNull()) logo->setPixmap(logoPm);
    else {
        logo->setText(QStringLiteral("QT-40"));
        logo->setStyleSheet(QStringLiteral("color:white;font-weight:900;font-size:%1px;").arg(std::max(8, controls::sp(40))));
    }
    row->addWidget(logo);
    row->addSpacing(controls::wi(26));

    auto *title = new TapLabel(QStringLiteral("MODELER&PROFILER"), [this] {
        if (!m_guard) return;
        // The controller is passed as a parameter, not captured: parameters are kept in the
        // coroutine's frame, whereas captures would die with this temporary lambda at the first
        // suspension. The returned task is dropped and the reload runs on by itself.
        [](control::Qt40Controller &c) -> QCoro::Task<void> {
            auto reloading = reloadDeviceData(c);
            co_await reloading;
        }(m_controller);
    }, this);
    title->setObjectName(QStringLiteral("topBarTitle"));
    title->setStyleSheet(QStringLiteral("color:white;font-size:%1px;").arg(std::max(8, controls::sp(46))));
    m_title = title;
    row->addWidget(title);

    const QColor cyan(152, 232, 232);
    m_marks = new SceneMarks({cyan, cyan, cyan}, std::max(8, controls::wi(65)), this);
    m_marks->setFixedWidth(controls::wi(300));
    row->addWidget(m_marks);
    row->addStretch(1);

    const int cap = std::max(16, controls::wi(80));
    m_capture = new TopBarIconButton(QStringLiteral("assets/image/icon/nam/icon_image.png"), QSize(cap, cap), [this] {
        // The dialog hook receives the bar itself as its argument; an empty hook makes the tap do
        // nothing.
        if (m_hooks.openCaptureImageDialog) m_hooks.openCaptureImageDialog(this);
    }, this);
    m_capture->setObjectName(QStringLiteral("captureButton"));
    row->addWidget(m_capture);
    row->addSpacing(controls::wi(50));
    const int cloud = std::max(16, controls::wi(90));
    m_cloud = new TopBarIconButton(QStringLiteral("assets/image/label_column/icon_cloud_1.png"), QSize(cloud, cloud), [this] {
        if (m_hooks.openCloudPage) m_hooks.openCloudPage(this);
    }, this);
    m_cloud->setObjectName(QStringLiteral("cloudButton"));
    row->addSpacing(0);
    row->addWidget(m_cloud);
    row->addSpacing(controls::wi(20));
    refresh();
}

void Qt40TopBar::refresh() {
    // The controller can be destroyed before the bar, and the reference must not be touched after
    // that.
    if (!m_guard) return;
    const bool marks = frame::versionAtLeast(m_controller.firmwareVersion, QStringLiteral("1.0.5"));
    m_marks->setVisible(marks);
    // The flags are updated even while the marks are hidden, so they are current once the firmware
    // version allows them to show.
    m_marks->setFlags(m_controller.presetModified(), isThirdSceneEnabled(m_controller));
}

} // namespace zyvo::families::qt40
