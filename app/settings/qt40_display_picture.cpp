/*
 * Builds the panel for choosing one of two home displays and one of two boot-up pictures, and for
 * uploading a picture to the device. A tile tap only sends a settings byte; the highlight moves
 * when the model's changed signal makes refresh read the stored byte. An upload picks, reads,
 * decodes, crops, converts and sends in uploadDisplayPicture, with hooks supplying the dialogs and
 * messages. startUpload wraps those hooks so that progress and messages also reach the panel, and
 * m_uploading holds off a second upload until the first has ended.
 */
#include "app/control/ui_port.h"
#include "app/controls/interaction_wrappers.h"
#include "app/settings/qt40_display_picture.h"

#include "app/controls/file_dialogs.h"
#include "app/controls/picture_crop_dialog.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/settings/qt40_setting_controls.h"
#include "app/settings/qt40_setting_rules.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zyvo::settings {

namespace {

// Offsets in the general block. Tile row 0 (home display) uses the first and row 1 (boot-up
// picture) the second; the value sent is the option number, 0 or 1.
constexpr int kLayoutByte = 0, kPictureByte = 1;
// Picture files above this are refused before they are read whole.
constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;

QString t(const char *key) { return qt40SettingText(QString::fromUtf8(key)); }

QLabel *rowTitle(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    QFont f = l->font();
    f.setPixelSize(std::max(12, controls::sp(32)));
    l->setFont(f);
    return l;
}

// One choice tile, drawn here: a small screen with the layout or picture it stands for, framed in the
// accent colour when it is the device's choice.
class ChoiceTile : public QWidget {
public:
    ChoiceTile(int row, int option, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_row(row), m_option(option), m_onTap(std::move(onTap)) {
        controls::ClickRegion::attach(this);
        // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() test
        // in paintEvent depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    void setSelected(bool s) {
        m_selected = s;
        update();
    }
    bool selected() const { return m_selected; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w * 15 / 26; }
    QSize sizeHint() const override { return {controls::wi(520), controls::wi(520) * 15 / 26}; }

protected:
    void mousePressEvent(QMouseEvent *) override {
        m_pressed = true;
        update();
    }
    // A release outside the tile cancels the tap: the pressed look goes away but the callback is
    // not called. The pressed state is cleared first, so it is already gone while the callback
    // runs.
    void mouseReleaseEvent(QMouseEvent *e) override {
        m_pressed = false;
        update();
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Pressed is tested before hover, so pressing a hovered tile takes it from 0.6 to 0.8. The
        // opacity is set back to 1 before the frame is drawn, which keeps the selection mark at
        // full strength.
        p.setOpacity(m_pressed ? 0.8 : underMouse() ? 0.6 : 1.0);
        // The inset leaves room for the 2 pixel frame, which is drawn centred on this rectangle's
        // edge and would otherwise be cut off.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 20));
        p.drawRoundedRect(r, 10, 10);
        const QRectF screen = r.adjusted(r.width() * 0.08, r.height() * 0.12, -r.width() * 0.08, -r.height() * 0.12);
        if (m_row == 0) paintLayout(p, screen);
        else paintPicture(p, screen);
        p.setOpacity(1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_selected ? QColor::fromRgbF(0.176f, 0.957f, 0.945f) : QColor(Qt::transparent), 2));
        p.drawRoundedRect(r, 10, 10);
    }

private:
    void paintLayout(QPainter &p, const QRectF &s) {
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(s);
        p.setBrush(QColor(116, 236, 237, 200));
        if (m_option == 0) {
            // Chain view: a row of block cells over the preset name.
            const double cw = s.width() / 9;
            // A ninth of the width per cell leaves room for eight cells and a margin at both ends.
            // With a width of 90, cw is 10: the first cell spans 5 to 13 and the last 75 to 83.
            for (int i = 0; i < 8; ++i) p.drawRect(QRectF(s.left() + cw * (i + 0.5), s.top() + s.height() * 0.55, cw * 0.8, s.height() * 0.25));
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(s.left() + s.width() * 0.1, s.top() + s.height() * 0.15, s.width() * 0.5, s.height() * 0.25));
        } else {
            // Big preset number view.
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(s.left() + s.width() * 0.25, s.top() + s.height() * 0.15, s.width() * 0.5, s.height() * 0.5));
            p.setBrush(QColor(116, 236, 237, 200));
            p.drawRect(QRectF(s.left() + s.width() * 0.1, s.top() + s.height() * 0.75, s.width() * 0.8, s.height() * 0.12));
        }
    }
    void paintPicture(QPainter &p, const QRectF &s) {
        QLinearGradient g(s.topLeft(), s.bottomRight());
        if (m_option == 0) {
            g.setColorAt(0, QColor(20, 60, 90));
            g.setColorAt(1, QColor(116, 236, 237));
        } else {
            g.setColorAt(0, QColor(90, 30, 60));
            g.setColorAt(1, QColor(240, 170, 90));
        }
        p.setBrush(g);
        p.drawRect(s);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(QPointF(s.center().x(), s.center().y()), s.height() * 0.22, s.height() * 0.22);
    }
    int m_row, m_option;
    std::function<void()> m_onTap;
    bool m_selected = false, m_pressed = false;
};

} // namespace

// ---------------------------------------------------------------- crop dialog

DevicePictureCropDialog::DevicePictureCropDialog(QImage picture, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DevicePictureCropDialog"));
    setWindowTitle(t("Picture Editor"));
    setStyleSheet(QStringLiteral("QDialog { background: black; } QPushButton { color: white; background: #222222; "
                                 "border-radius: 8px; padding: 8px 20px; }"));
    auto *v = new QVBoxLayout(this);
    auto *title = rowTitle(t("Picture Editor"), this);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    m_editor = new controls::PictureCropEditor(std::move(picture), kRatio, this);
    v->addWidget(m_editor, 1);
    auto *bar = new QHBoxLayout;
    auto button = [&](const char *key, const char *name) {
        auto *b = new QPushButton(t(key), this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b, 1);
        return b;
    };
    connect(button("Rotate", "crop-rotate-editor-rotate-btn"), &QPushButton::clicked, this, &DevicePictureCropDialog::rotate);
    connect(button("Flip", "crop-rotate-editor-flip-btn"), &QPushButton::clicked, this, &DevicePictureCropDialog::flip);
    // Accepting is what tells the caller to use the crop; closing the dialog in another way counts
    // as a cancel. Rotate and Flip act on the editor and leave the dialog open.
    connect(button("Done", "crop-rotate-editor-reset-btn"), &QPushButton::clicked, this, &QDialog::accept);
    v->addLayout(bar);
    resize(900, 640);
}

const QImage &DevicePictureCropDialog::picture() const { return m_editor->picture(); }
QRect DevicePictureCropDialog::cropRect() const { return m_editor->cropRect(); }
void DevicePictureCropDialog::setCropRect(QRect rect) { m_editor->setCropRect(rect); }
void DevicePictureCropDialog::rotate() { m_editor->rotate(); }
void DevicePictureCropDialog::flip() { m_editor->flip(); }
QImage DevicePictureCropDialog::result() const { return m_editor->croppedPicture(); }
QRectF DevicePictureCropDialog::shownPictureRect() const { return m_editor->shownPictureRect(); }

// ---------------------------------------------------------------- upload

DisplayUploadHooks defaultDisplayUploadHooks(QWidget *context) {
    DisplayUploadHooks h;
    h.pickFile = [] {
        return controls::pickFileInLastFolder(t("Select a picture"), {QStringLiteral("png"), QStringLiteral("jpg"),
                                                                       QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                                                       QStringLiteral("gif"), QStringLiteral("webp")});
    };
    // The hook may be called after the context widget is gone. The QPointer is then null and the
    // dialog opens without a parent.
    QPointer<QWidget> ctx = context;
    h.cropPicture = [ctx](const QImage &picture) -> std::optional<QImage> {
        DevicePictureCropDialog dialog(picture, ctx ? ctx->window() : nullptr);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.result();
    };
    h.showMessage = [](const QString &text) { controls::showToast(text); };
    return h;
}

// Returns true only when the sender reports success. Backing out of the picker or the crop step
// ends quietly, while a failure shows a message. Both parameters are taken by value because they
// must live in the coroutine's frame across the co_await; tell refers to that copy of hooks. Only
// pickFile is required among the hooks.
QCoro::Task<bool> uploadDisplayPicture(QPointer<control::Qt40Commands> controller, DisplayUploadHooks hooks) {
    auto tell = [&hooks](const QString &text) {
        if (hooks.showMessage) hooks.showMessage(text);
    };
    if (!controller || !hooks.pickFile) co_return false;
    const std::optional<QString> path = hooks.pickFile();
    if (!path) co_return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(t("The picture file could not be read."));
        co_return false;
    }
    // The limit itself is still accepted: 67108864 bytes pass and one byte more is refused.
    if (file.size() > kMaxPictureFileBytes) {
        tell(t("The picture file is too large."));
        co_return false;
    }
    const QByteArray bytes = file.readAll();
    engine::zdebug(QStringLiteral("Selected file path (%1): %2").arg(bytes.size()).arg(*path));
    QImage picture;
    // Qt recognises the format from the bytes, not from the file name, so a PNG file named .jpg
    // still loads.
    if (!picture.loadFromData(bytes)) {
        tell(t("The picture file could not be read."));
        co_return false;
    }
    // Without a crop hook the whole picture goes on to the conversion. An empty result from the
    // hook means the user cancelled.
    std::optional<QImage> cropped = hooks.cropPicture ? hooks.cropPicture(picture) : std::optional<QImage>(picture);
    if (!cropped) co_return false;
    const DisplayFrameResult converted = displayFrameFromImage(*cropped);
    if (!converted.error.isEmpty()) {
        tell(qt40SettingText(converted.error)); // the error is the English key of its text
        co_return false;
    }
    // The controller is checked again because the file and crop dialogs run their own event loops,
    // during which it can be deleted. The QPointer turns null in that case.
    if (!controller) co_return false;
    bool ok = false;
    try {
        auto sending = controller->sendDisplayPicture(converted.frame, hooks.onProgress);
        ok = co_await sending;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setCustomDisplayPicture error ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    tell(ok ? t("Loaded successfully") : t("The picture could not be sent to the device."));
    co_return ok;
}

// ---------------------------------------------------------------- panel

Qt40DisplayPicturePanel::Qt40DisplayPicturePanel(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("Qt40DisplayPicturePanel"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(30));
    for (int row = 0; row < 2; ++row) {
        v->addWidget(rowTitle(t(row == 0 ? "Home Display" : "Boot-up Picture") + QLatin1Char(':'), this));
        auto *h = new QHBoxLayout;
        h->setSpacing(controls::wi(40));
        for (int option = 0; option < 2; ++option) {
            auto *tile = new ChoiceTile(row, option, [this, row, option] { tapTile(row, option); }, this);
            tile->setObjectName(QStringLiteral("displayTile%1%2").arg(row).arg(option));
            // Tiles are stored row by row: row 1, option 0 is at 1 * 2 + 0 = 2. tileSelected and
            // refresh use the same formula, and their casts rely on this loop storing ChoiceTile
            // objects.
            m_tiles[std::size_t(row * 2 + option)] = tile;
            h->addWidget(tile, 1);
        }
        v->addLayout(h);
    }
    m_upload = new controls::RoundedTextButton(t("Upload Picture"), this);
    m_upload->setObjectName(QStringLiteral("displayUpload"));
    m_upload->setCornerRadius(controls::wi(16));
    m_upload->setPadding(QMargins(controls::wi(40), controls::wi(16), controls::wi(40), controls::wi(16)));
    controls::RoundedButtonStyle s;
    s.fill = QColor(116, 236, 237);
    s.activeFill = QColor(150, 245, 245);
    m_upload->setStyleRecord(s);
    m_upload->setLabelStyle(controls::TextStyle{QColor(20, 20, 20), double(std::max(12, controls::sp(30))), 700});
    // The returned task is dropped on purpose of the click having no use for the result; a QCoro
    // task starts at once and runs to its end without its task object.
    connect(m_upload, &QAbstractButton::clicked, this, [this] { startUpload(); });
    v->addWidget(m_upload, 0, Qt::AlignHCenter);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("displayUploadProgress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(std::max(8, controls::wi(20)));
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: #222222; color: white; border-radius: 6px; text-align: center; }"
                                             "QProgressBar::chunk { background: #74ECED; border-radius: 6px; }"));
    m_progress->hide();
    v->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setStyleSheet(QStringLiteral("color: #BBBBBB; background: transparent;"));
    m_status->setAlignment(Qt::AlignCenter);
    v->addWidget(m_status);
    v->addStretch(1);
    if (controller) connect(model, &control::FamilyController::changed, this, &Qt40DisplayPicturePanel::refresh);
    refresh();
}

bool Qt40DisplayPicturePanel::tileSelected(int row, int option) const {
    return static_cast<ChoiceTile *>(m_tiles[std::size_t(row * 2 + option)])->selected();
}

void Qt40DisplayPicturePanel::refresh() {
    for (int row = 0; row < 2; ++row) {
        // Each row marks the tile whose option equals the stored byte and clears the other. A
        // value that is neither 0 nor 1 leaves both unmarked.
        const int stored = qt40SettingByte(m_model.data(), kQt40General, row == 0 ? kLayoutByte : kPictureByte);
        for (int option = 0; option < 2; ++option)
            static_cast<ChoiceTile *>(m_tiles[std::size_t(row * 2 + option)])->setSelected(stored == option);
    }
    const bool ble = m_controller && m_model->isBleMidiLink() && m_model->isBleMidiLink();
    // Over a BLE MIDI link the upload button is hidden, while the choice tiles stay in use. During
    // an upload it remains visible but disabled.
    m_upload->setVisible(!ble);
    m_upload->setEnabled(!m_uploading);
}

void Qt40DisplayPicturePanel::tapTile(int row, int option) {
    if (!m_controller) return;
    QPointer<control::Qt40Commands> c = m_controller;
    control::uiPort().showLoading();
    // The exception is caught here so that dismissLoading runs after a failed send too; otherwise
    // the loading display would stay up.
    try {
        sendQt40Setting(c, kQt40General, row == 0 ? kLayoutByte : kPictureByte, option);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setDisplayChoice error ") + QString::fromUtf8(e.what()));
    }
    control::uiPort().dismissLoading();
}

QCoro::Task<bool> Qt40DisplayPicturePanel::startUpload() {
    if (m_uploading) co_return false;
    QPointer<Qt40DisplayPicturePanel> self(this);
    DisplayUploadHooks hooks = m_hooksSet ? m_hooks : defaultDisplayUploadHooks(this);
    // The caller's hook is copied before it is replaced, so the wrapper can pass each report on.
    // The message hook below is wrapped in the same way.
    auto userProgress = hooks.onProgress;
    hooks.onProgress = [self, userProgress](int package, int count) {
        // Reports can arrive after the panel is gone, hence the self test, and a count of 0 would
        // divide by zero. Package 3 of 8 gives 300 / 8 = 37 percent; the clamp holds the bar in
        // range if package exceeds count. The caller's hook gets the report in either case.
        if (self && count > 0) {
            self->m_progress->show();
            self->m_progress->setValue(std::clamp(package * 100 / count, 0, 100));
            self->m_status->setText(t("Sending picture") + QStringLiteral(" %1 / %2").arg(package).arg(count));
        }
        if (userProgress) userProgress(package, count);
    };
    auto userMessage = hooks.showMessage;
    hooks.showMessage = [self, userMessage](const QString &text) {
        if (self) self->m_status->setText(text);
        if (userMessage) userMessage(text);
    };
    // Must be set before uploadDisplayPicture is called: that coroutine starts at once and opens
    // the file picker, whose event loop can deliver further clicks. The refresh then disables the
    // button, and the test at the top turns away direct calls.
    m_uploading = true;
    refresh();
    auto uploading = uploadDisplayPicture(m_controller, std::move(hooks));
    const bool ok = co_await uploading;
    // The panel may have been deleted during the wait, so no member is touched before this test.
    // The result still goes back to the caller.
    if (!self) co_return ok;
    m_uploading = false;
    // After success the full bar stays visible, even if the last report fell short of 100. After a
    // failure or a cancel the bar is hidden, while the status label keeps its last text.
    if (ok) m_progress->setValue(100);
    else m_progress->hide();
    refresh();
    co_return ok;
}

QWidget *newQt40DisplayPage(control::Qt40Commands *controller, QWidget *parent) {
    // The page and the tab each get a panel of their own, so m_uploading in one does not disable
    // the button in the other; the tile choices agree through the shared model.
    return newQt40SettingsPage(t("Display"), new Qt40DisplayPicturePanel(controller, control::modelOf(controller)), QStringLiteral("displayPage_qt_40"), parent);
}

QWidget *newQt40DisplayTab(control::Qt40Commands *controller, QWidget *parent) {
    return newQt40SettingsTab(t("Display"), new Qt40DisplayPicturePanel(controller, control::modelOf(controller)), QStringLiteral("DisplayPictureSettingWidget"),
                              parent);
}

} // namespace zyvo::settings
