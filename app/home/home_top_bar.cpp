#include "app/home/home_top_bar.h"

#include "app/catalog/stomp_models.h"
#include "app/control/family_app_objects.h"
#include "app/control/stomp_commands.h"
#include "app/controls/text_input_box.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/version.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtMath>

namespace zyvo::home {

int parseFirmwareNumber(const QString &version) {
    QString t = version;
    t.remove(QLatin1Char('v')).remove(QLatin1Char('V'));
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() < 3) return -1;
    int n[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok) return -1;
    }
    return n[0] * 1000000 + n[1] * 10000 + n[2] * 100;
}

bool firmwareAtLeast105(const std::optional<QString> &version) {
    if (!version) return false;
    return parseFirmwareNumber(*version) >= parseFirmwareNumber(QStringLiteral("1.0.5"));
}

// ---------------------------------------------------------------- icon button

TopBarIconButton::TopBarIconButton(QString picture, QSize size, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_picture(std::move(picture)), m_onTap(std::move(onTap)) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

double TopBarIconButton::currentOpacity() const {
    if (m_pressed) return 0.8;
    if (m_hovered) return 0.5;
    return 1.0;
}

void TopBarIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(currentOpacity());
    const QPixmap pm = homePixmap(m_picture, size());
    if (!pm.isNull()) {
        p.drawPixmap((width() - pm.width()) / 2, (height() - pm.height()) / 2, pm);
        return;
    }
    // Our own drawing when the picture is not packaged: a white outline of what the button does.
    p.setPen(QPen(QColor(255, 255, 255, 204), std::max(2.0, width() / 16.0)));
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(width() * 0.15, height() * 0.15, -width() * 0.15, -height() * 0.15);
    if (m_picture.contains(QLatin1String("home"))) {
        QPainterPath roof;
        roof.moveTo(r.left(), r.center().y());
        roof.lineTo(r.center().x(), r.top());
        roof.lineTo(r.right(), r.center().y());
        p.drawPath(roof);
        p.drawRect(QRectF(r.left() + r.width() * 0.15, r.center().y(), r.width() * 0.7, r.height() / 2));
    } else if (m_picture.contains(QLatin1String("cloud"))) {
        p.drawEllipse(QRectF(r.left(), r.center().y() - r.height() * 0.1, r.width() * 0.5, r.height() * 0.4));
        p.drawEllipse(QRectF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.2, r.width() * 0.5, r.height() * 0.5));
        p.drawEllipse(QRectF(r.left() + r.width() * 0.55, r.center().y() - r.height() * 0.05, r.width() * 0.45, r.height() * 0.35));
    } else {
        p.drawRoundedRect(r, 6, 6);
        p.drawEllipse(r.center(), r.width() / 5, r.width() / 5);
    }
}

void TopBarIconButton::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void TopBarIconButton::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    const bool inside = rect().contains(e->position().toPoint());
    m_pressed = false;
    update();
    if (inside && m_onTap) m_onTap();
}

void TopBarIconButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void TopBarIconButton::leaveEvent(QEvent *) {
    m_hovered = false;
    m_pressed = false;
    update();
}

// ---------------------------------------------------------------- scene marks

SceneMarks::SceneMarks(std::array<QColor, 3> colours, int starSize, QWidget *parent)
    : QWidget(parent), m_colours(colours), m_star(starSize) {
    setObjectName(QStringLiteral("sceneMarks"));
    setMinimumHeight(starSize);
}

void SceneMarks::setFlags(const control::PresetModifiedRecord &flags, bool showThird) {
    const std::array<bool, 3> lit{flags.place0, flags.place1, flags.place2};
    if (lit == m_lit && showThird == m_third) return;
    m_lit = lit;
    m_third = showThird;
    update();
}

void SceneMarks::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = m_third ? 3 : 2;
    double x = controls::w(50);
    const double y = (height() - m_star) / 2.0;
    for (int i = 0; i < count; ++i) {
        QPainterPath star;
        const QPointF c(x + m_star / 2.0, y + m_star / 2.0);
        for (int k = 0; k < 10; ++k) {
            const double r = (k % 2 == 0) ? m_star / 2.0 : m_star / 4.6;
            const double a = -M_PI / 2 + k * M_PI / 5;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (k == 0) star.moveTo(pt);
            else star.lineTo(pt);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(60, 60, 60), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(m_lit[std::size_t(i)] ? m_colours[std::size_t(i)] : QColor(Qt::black));
        p.drawPath(star);
        x += m_star + controls::w(20);
    }
}

// ---------------------------------------------------------------- third family bar

StompTopBar::StompTopBar(control::StompCommands &controller, HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_guard(&controller), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("stompTopBar"));
    setFixedHeight(std::max(24, controls::wi(116)));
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
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("familyLogo"));
    row->addWidget(m_logo);
    const QColor colours[3] = {QColor(152, 232, 232), QColor(0, 219, 55), QColor(243, 152, 0)};
    m_marks = new SceneMarks({colours[0], colours[1], colours[2]}, std::max(8, controls::wi(50)), this);
    row->addWidget(m_marks, 1);

    m_tempoGroup = new QWidget(this);
    auto *tempoRow = new QHBoxLayout(m_tempoGroup);
    tempoRow->setContentsMargins(0, 0, 0, 0);
    tempoRow->setSpacing(0);
    auto *bpm = new QLabel(QStringLiteral("Bpm:"), m_tempoGroup);
    bpm->setStyleSheet(QStringLiteral("color:rgba(255,255,255,102);font-weight:bold;font-size:%1px;").arg(std::max(8, controls::sp(36))));
    tempoRow->addWidget(bpm);
    tempoRow->addSpacing(controls::wi(10));
    controls::TextInputBoxConfig tc;
    tc.bordered = false;
    tc.background = QColor(Qt::black);
    tc.cornerRadius = 8;
    tc.textAlign = Qt::AlignHCenter;
    tc.textStyle = controls::TextStyle{QColor(152, 232, 232), double(std::max(8, controls::sp(50))), 600};
    tc.keyboardType = controls::KeyboardKind::number;
    tc.contentInsets = QMargins(controls::wi(20), controls::wi(20), controls::wi(20), controls::wi(20));
    tc.onSubmitted = [this](const QString &t) {
        if (!m_guard) return;
        [](control::StompCommands &c, QString text) -> QCoro::Task<void> {
            auto submitting = c.submitTempoField(text);
            co_await submitting;
        }(m_controller, t);
    };
    tc.onFocusChange = [this](bool focused) {
        if (focused || !m_guard || !m_tempo) return;
        [](control::StompCommands &c, QString text) -> QCoro::Task<void> {
            auto submitting = c.submitTempoField(text);
            co_await submitting;
        }(m_controller, m_tempo->text());
    };
    m_tempo = new controls::TextInputBox(tc, m_tempoGroup);
    m_tempo->setObjectName(QStringLiteral("stompTempoField"));
    m_tempo->setFixedWidth(std::max(40, controls::wi(140)));
    if (QLineEdit *edit = m_tempo->lineEdit()) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
            const QString kept = filterTempoText(t);
            if (kept == t) return;
            edit->setText(kept);
            edit->setCursorPosition(int(kept.size()));
        });
    }
    tempoRow->addWidget(m_tempo);
    tempoRow->addSpacing(controls::wi(20));
    row->addWidget(m_tempoGroup);

    const int cap = std::max(16, controls::wi(90));
    m_capture = new TopBarIconButton(QStringLiteral("assets/image/icon/nam/icon_image.png"), QSize(cap, cap), [this] {
        if (m_hooks.openCaptureImageDialog) m_hooks.openCaptureImageDialog(this);
    }, this);
    m_capture->setObjectName(QStringLiteral("captureButton"));
    row->addWidget(m_capture);
    row->addSpacing(controls::wi(37.5));
    auto *maker = new QLabel(this);
    maker->setObjectName(QStringLiteral("makerLogo"));
    const QPixmap makerPm = homePixmap(QStringLiteral("assets/image/icon/icon_top_zyvo_logo.png"), QSize(controls::wi(300), std::max(8, controls::wi(36))));
    if (!makerPm.isNull()) maker->setPixmap(makerPm);
    else {
        maker->setText(QStringLiteral("ZYVO"));
        maker->setStyleSheet(QStringLiteral("color:white;font-weight:900;font-size:%1px;").arg(std::max(8, controls::sp(36))));
    }
    row->addWidget(maker);

    connect(&controller.tempoText(), &control::TextHolder::changed, m_tempo, [this](const QString &t) {
        if (!m_tempo->editorHasFocus() && m_tempo->text() != t) m_tempo->setText(t);
    });
    m_tempo->setText(controller.tempoText().text());
    refresh();
}

void StompTopBar::refresh() {
    if (!m_guard) return;
    const bool five5m = catalog::stompProductKind() == catalog::StompProductKind::ZVK5M;
    const QString picture = five5m ? QStringLiteral("assets/image/icon/korvex_stomp_logo.png") : QStringLiteral("assets/image/icon/vantor_stomp_logo.png");
    const int height = std::max(8, controls::wi(five5m ? 43 : 62));
    if (picture != m_logoPicture || height != m_logoHeight) {
        m_logoPicture = picture;
        m_logoHeight = height;
        const QPixmap pm = homePixmap(picture, QSize(controls::wi(600), height));
        if (!pm.isNull()) m_logo->setPixmap(pm);
        else {
            m_logo->setText(five5m ? QStringLiteral("ZVK-5M") : QStringLiteral("ZVK-5A"));
            m_logo->setStyleSheet(QStringLiteral("color:white;font-weight:900;font-size:%1px;").arg(std::max(8, controls::sp(height * 0.8))));
        }
    }
    m_marks->setFlags(m_controller.presetModified(), true);
    m_tempoGroup->setVisible(firmwareAtLeast105(control::stompFirmwareVersion(m_controller)));
}

} // namespace zyvo::home
