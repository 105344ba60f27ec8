/*
 * Builds the form for sharing a preset and the two frames it appears in, a dialog and a routed
 * page. Both frames create a CloudPresetFormState first and hand it to a PresetUploadForm, which
 * binds to its inputs on construction. Edits go into the state through its setters, and the
 * state's signals redraw the notice, the chips and the picture. The button of either frame runs
 * its submit hook and stays disabled until that ends. openCloudUpload checks login, device and
 * preset size before the dialog opens, while the page comes from the route builder registered at
 * the end. The pickers, the naming and the submitting run in coroutines holding QPointers, since
 * the widgets may be gone when an answer arrives.
 */
#include "app/cloud/views/cloud_preset_form.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_entry.h"
#include "app/cloud/cloud_home_state.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/preset_upload_action.h"
#include "app/cloud/upload_content_reader.h"
#include "app/cloud/views/login_dialog.h"
#include "app/control/qt40/qt40_state_model.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/file_dialogs.h"
#include "app/controls/image_view.h"
#include "app/controls/picture_crop_dialog.h"
#include "app/controls/link_state.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/toasts.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "engine/timers.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

const QColor kTeal(0x44, 0xD5, 0xB4);
const QColor kRequired(0xE0, 0x40, 0x40);
const QColor kHint(0x99, 0x99, 0x99);
const QColor kBox(0x2C, 0x2C, 0x2C);
// Width divided by height, so a box 385 pixels wide is 200 high.
constexpr double kPictureAspect = 1.925;

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }
// Scales a design length to pixels and never gives less than 1, so a thin line or gap survives in
// a small window. A length that has to be zero is therefore written as a plain 0 and not passed
// through here.
int u(double v) { return qMax(1, controls::wi(v)); }

// The font size has a floor of 8 pixels, which keeps labels legible when the window is scaled far
// down.
QLabel *textLabel(const QString &t, const QColor &colour, int size, bool bold, QWidget *parent) {
    return controls::styledLabel(t, colour, qMax(8, controls::sp(size)), bold, parent);
}

// Acts on the release of the left button, and only while the pointer is still inside: pressing
// here and letting go elsewhere cancels the tap. Without a handler in onTap the release does
// nothing.
class Tappable : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

// A label chip of the form: rounded, the accent colours when selected; own labels carry a remove cross.
class FormChip : public Tappable {
public:
    FormChip(const QString &text, bool selected, bool removable, QWidget *parent)
        : Tappable(parent), m_text(text), m_selected(selected), m_removable(removable) {
        // The font has to be set before the size is fixed, because sizeHint measures the text with
        // the widget's current font metrics. The text never changes afterwards; a changed label
        // gets a new chip.
        controls::ClickRegion::attach(this);
        QFont f = font();
        f.setPixelSize(qMax(8, controls::sp(34)));
        setFont(f);
        setFixedSize(sizeHint());
    }
    // Called instead of onTap when the release lands in the strip at the right end of a removable
    // chip.
    std::function<void()> onRemove;
    QSize sizeHint() const override {
        // 30 units of padding on both sides of the text, plus 50 for the cross when there is one.
        // A text of 100 pixels at a scale of 1 gives a chip 160 wide, or 210 with the cross.
        const int text = fontMetrics().horizontalAdvance(m_text);
        return QSize(text + u(60) + (m_removable ? u(50) : 0), qMax(18, u(76)));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Pulled in by one pixel on all sides so that the two pixel outline, which is centred on
        // the path, is not cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = m_selected ? kTeal : QColor(0x3A, 0x3A, 0x3A);
        if (m_selected) fill.setAlphaF(0.15f);
        p.setPen(QPen(m_selected ? kTeal : QColor(0x66, 0x66, 0x66), 2));
        p.setBrush(fill);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(m_selected ? kTeal : Qt::white);
        // The right margin grows by the same 50 units that sizeHint adds for the cross, so the
        // text stays centred in the part left of it and never runs underneath. Change both places
        // together.
        QRectF textRect = r.adjusted(u(30), 0, -(u(30) + (m_removable ? u(50) : 0)), 0);
        p.drawText(textRect, Qt::AlignCenter, m_text);
        if (m_removable) {
            // The cross spans from 62 to 34 units left of the inner edge. The tap strip in
            // mouseReleaseEvent is 80 units wide and so covers it with some room around it.
            const QRectF cross(r.right() - u(62), r.center().y() - u(14), u(28), u(28));
            p.setPen(QPen(QColor(0xBB, 0xBB, 0xBB), 2));
            p.drawLine(cross.topLeft(), cross.bottomRight());
            p.drawLine(cross.topRight(), cross.bottomLeft());
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (!rect().contains(e->position().toPoint())) return;
        // The remove strip is tested first and returns, so a tap on the cross does not also toggle
        // the label. Chips without a cross use their whole width for onTap.
        if (m_removable && e->position().x() > width() - u(80)) {
            if (onRemove) onRemove();
            return;
        }
        if (onTap) onTap();
    }

private:
    QString m_text;
    bool m_selected, m_removable;
};

// Chips laid out left to right, wrapping.
class ChipFlow : public QWidget {
public:
    explicit ChipFlow(QWidget *parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Makes the parent layout ask heightForWidth. Without it the layout would go by the size
        // hint alone and would not follow the rows as they wrap at other widths.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void clear() {
        // The chips are deleted later and not at once because a tap on a chip can lead back here:
        // its handler changes the state, the state signals, and the rebuild clears this row while
        // the chip's own mouse event is still running.
        for (QWidget *w : m_items) w->deleteLater();
        // The list is emptied immediately, so the old chips take no part in the placing even
        // though they live until control returns to the event loop.
        m_items.clear();
        updateGeometry();
    }
    void add(QWidget *w) {
        w->setParent(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly, and rebuilds happen while the form is on screen.
        w->show();
        m_items << w;
        // Places the whole row at the current width right away, then updateGeometry tells the
        // parent layout that the needed height may have changed.
        place(width(), true);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures without moving anything, since layouts may ask for several widths before they
    // settle on one.
    int heightForWidth(int width) const override { return place(width, false); }
    // Assumes at least 1200 units of width and the height of one chip, so an empty or not yet laid
    // out row still asks for a sensible space.
    QSize sizeHint() const override { return QSize(u(1200), qMax(u(76), heightForWidth(qMax(width(), u(1200))))); }
    QSize minimumSizeHint() const override { return QSize(u(200), heightForWidth(qMax(width(), u(200)))); }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Walks the chips once, moving them only when apply is set, and returns the height used; with
    // no chips that is 0. For a width of 500, a gap of 24 and three chips of 200 by 76, the first
    // two start at x 0 and 224. The third would end at 648, so it wraps to y 100, and the result
    // is 176.
    int place(int width, bool apply) const {
        const int gap = u(24);
        int x = 0, y = 0, rowHeight = 0;
        for (QWidget *w : m_items) {
            const QSize s = w->sizeHint();
            // The test for x > 0 keeps a chip that is wider than the row from wrapping before it
            // is placed, which would leave an empty row above it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (apply) w->setGeometry(x, y, s.width(), s.height());
            x += s.width() + gap;
            rowHeight = qMax(rowHeight, s.height());
        }
        return y + rowHeight;
    }
    QList<QWidget *> m_items;
};

// The picture box keeps its 1.925 aspect.
class PictureBox : public Tappable {
public:
    explicit PictureBox(QWidget *parent) : Tappable(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Lets the layout derive the height from the width through heightForWidth; the minimum
        // height set in resizeEvent then holds that shape.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        controls::ClickRegion::attach(this);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / kPictureAspect); }
    QSize sizeHint() const override { return QSize(u(900), int(u(900) / kPictureAspect)); }

protected:
    void resizeEvent(QResizeEvent *e) override {
        Tappable::resizeEvent(e);
        // The box keeps its shape whatever height the column would give it.
        const int wanted = heightForWidth(width());
        // The minimum follows the width both up and down. It is set only when it differs, because
        // setting it makes the layout run again and would cause needless further resizes.
        if (minimumHeight() != wanted) setMinimumHeight(wanted);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2, Qt::DashLine));
        p.setBrush(kBox);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), u(16), u(16));
    }
};

// The upload button of both frames. The disabled look matters because the button is disabled for
// as long as a submission runs: the same teal at 40 percent opacity, with a paler label.
controls::RoundedTextButton *tealButton(const QString &label, int fontSize, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    controls::RoundedButtonStyle style;
    style.fill = kTeal;
    style.activeFill = kTeal.lighter(112);
    style.useDisabledFill = true;
    QColor off = kTeal;
    off.setAlphaF(0.4f);
    style.disabledFill = off;
    b->setStyleRecord(style);
    b->setLabelStyle(controls::TextStyle{Qt::black, double(qMax(8, controls::sp(fontSize))), 700});
    b->setDisabledLabelStyle(controls::TextStyle{QColor(0, 0, 0, 140), double(qMax(8, controls::sp(fontSize))), 700});
    b->setCornerRadius(controls::w(20));
    return b;
}

// The icon and title shared by the dialog's header and the page's bar. The stretch on both sides
// centres them, and PresetUploadDialog::titleText finds the title by the object name given here.
QWidget *titleRow(QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch(1);
    auto *icon = new QLabel(row);
    icon->setPixmap(controls::assetPixmap(frame::cloudPackageAssetPath(QStringLiteral("plugins/zyvo_cloud/assets/cloud/icon_cloud_upload.png")),
                                          QSize(u(100), u(100))));
    l->addWidget(icon);
    l->addSpacing(u(36));
    auto *title = textLabel(l10n("Upload"), Qt::white, 72, true, row);
    title->setObjectName(QStringLiteral("uploadTitle"));
    l->addWidget(title);
    l->addStretch(1);
    return row;
}

// Style for the scroll areas of both frames: a translucent handle on no track, with the arrow
// buttons removed by giving them no height. The bar is at least 6 pixels wide so that it can still
// be grabbed at small scales.
QString styledScrollBar() {
    return QStringLiteral("QScrollArea{background:transparent;border:none;}"
                          "QScrollBar:vertical{width:%1px;background:transparent;margin:0;}"
                          "QScrollBar::handle:vertical{background:rgba(255,255,255,26);border-radius:4px;min-height:30px;}"
                          "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}")
        .arg(qMax(6, u(16)));
}

// Picture files above this are refused before they are read whole.
constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;

} // namespace


// ---------------------------------------------------------------- the form's sections

PresetUploadForm::PresetUploadForm(CloudPresetFormState &state, QWidget *parent) : QWidget(parent), m_state(&state) {
    setObjectName(QStringLiteral("PresetUploadForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The tap handlers reach the pickers and the editor through these replaceable functions. The
    // handlers test them before use; an empty editPicture means that a picture is taken without
    // being edited.
    chooseCategories = [](QList<CloudLabelGroup> groups, QSet<QString> selected) { return pickLabels(std::move(groups), std::move(selected)); };
    // The namespace is needed because inside this class the plain name means the member being
    // assigned, which hides the free function.
    askLabelName = [] { return cloud::askLabelName(l10n("Add a label")); };
    pickPictureFile = [] {
        return controls::pickFileInLastFolder(l10n("Choose a picture"), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    };
    // The editor is asked for a square crop although the box is wider than high, so an edited
    // picture is shown whole with free space to its left and right.
    editPicture = [](QByteArray bytes) { return controls::openPictureEditor(std::move(bytes), controls::kSquareCropRatio); };

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(u(48));

    // 1. Model and name.
    auto *modelName = new QHBoxLayout;
    modelName->setSpacing(u(60));
    // A label and not an input: the model comes from the state and is refreshed by refreshContent,
    // so the user cannot edit it.
    m_model = textLabel(state.modelDisplayText(), QColor(0xCC, 0xCC, 0xCC), 40, false, this);
    m_model->setObjectName(QStringLiteral("modelField"));
    m_model->setStyleSheet(QStringLiteral("QLabel#modelField { background: #242424; color: #CCCCCC; border-radius: %1px; padding-left: %2px; }")
                               .arg(u(16)).arg(u(30)));
    m_model->setMinimumHeight(u(100));
    modelName->addWidget(section(l10n("Model"), false, m_model), 1);
    // No length limit is passed for the name. The star set by section is a mark for the user; this
    // class does not check for missing entries.
    m_name = field(state.nameInput(), &CloudPresetFormState::setName, l10n("Please enter a preset name"), 1, std::nullopt);
    m_name->setObjectName(QStringLiteral("nameField"));
    modelName->addWidget(section(l10n("Name"), true, m_name), 2);
    col->addLayout(modelName);
    auto *presetRow = new QHBoxLayout;
    presetRow->setSpacing(u(40));
    m_presetNotice = textLabel(QString(), QColor(0xF0, 0xB4, 0x50), 36, false, this);
    m_presetNotice->setObjectName(QStringLiteral("presetNotice"));
    m_presetNotice->setWordWrap(true);
    // Hidden until refreshContent at the end of the constructor has decided whether there is a
    // problem to show.
    m_presetNotice->hide();
    presetRow->addWidget(m_presetNotice, 1);
    m_choosePreset = new controls::RoundedTextButton(l10n("Share another preset"), this);
    m_choosePreset->setObjectName(QStringLiteral("choosePreset"));
    {
        controls::RoundedButtonStyle style;
        style.borderColour = kTeal;
        style.borderWidth = 2;
        m_choosePreset->setStyleRecord(style);
        m_choosePreset->setLabelStyle(controls::TextStyle{kTeal, double(qMax(8, controls::sp(34))), 700});
        m_choosePreset->setCornerRadius(controls::w(16));
        m_choosePreset->setPadding(QMargins(u(40), 0, u(40), 0));
        m_choosePreset->setFixedButtonHeight(qMax(20, u(80)));
    }
    connect(m_choosePreset, &QAbstractButton::clicked, this, [this] { tapChoosePreset(); });
    presetRow->addWidget(m_choosePreset, 0, Qt::AlignRight | Qt::AlignTop);
    col->addLayout(presetRow);

    // 2. Categories.
    auto *categories = new QWidget(this);
    auto *cl = new QVBoxLayout(categories);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(u(20));
    auto *choose = new controls::RoundedTextButton(l10n("Choose categories"), categories);
    choose->setObjectName(QStringLiteral("chooseCategories"));
    controls::RoundedButtonStyle chooseStyle;
    chooseStyle.borderColour = kTeal;
    chooseStyle.borderWidth = 2;
    choose->setStyleRecord(chooseStyle);
    choose->setLabelStyle(controls::TextStyle{kTeal, double(qMax(8, controls::sp(36))), 700});
    choose->setCornerRadius(controls::w(16));
    choose->setPadding(QMargins(u(40), 0, u(40), 0));
    choose->setFixedButtonHeight(qMax(20, u(84)));
    connect(choose, &QAbstractButton::clicked, this, [this] { tapCategories(); });
    auto *chooseRow = new QHBoxLayout;
    chooseRow->addWidget(choose);
    chooseRow->addStretch(1);
    cl->addLayout(chooseRow);
    // rebuildCategories casts this member back to ChipFlow without a check, so nothing else may be
    // put here. The same holds for m_labelRow.
    m_categoryRow = new ChipFlow(categories);
    m_categoryRow->setObjectName(QStringLiteral("categoryChips"));
    cl->addWidget(m_categoryRow);
    col->addWidget(section(l10n("Categories"), true, categories));

    // 3. Description.
    m_describe = field(state.describeInput(), &CloudPresetFormState::setDescribe, l10n("Describe the preset"), 8,
                       CloudPresetFormState::kDescribeLimit);
    m_describe->setObjectName(QStringLiteral("describeField"));
    // This call creates the counter label and stores it in m_describeCount, so it has to come
    // before the counter is first written below.
    col->addWidget(section(l10n("Description"), true, m_describe, &m_describeCount));
    const auto count = [this](int n) { m_describeCount->setText(QStringLiteral("(%1/%2)").arg(n).arg(CloudPresetFormState::kDescribeLimit)); };
    // The signal reports changes only, so the starting length, for example that of a preset being
    // edited, has to be written once by hand.
    count(state.describeLength().value());
    // The label is the context of the connection, so the updates end when the label is destroyed.
    connect(&state.describeLength(), &ObservableInt::changed, m_describeCount, count);

    // 4. Song, band and musicians.
    auto *trio = new QHBoxLayout;
    trio->setSpacing(u(40));
    // No pointers are kept to these three boxes: their text lives in the state's inputs, which
    // field binds in both directions.
    trio->addWidget(section(l10n("Song"), false, field(state.songInput(), &CloudPresetFormState::setSong, l10n("Song name"), 1, std::nullopt)), 1);
    trio->addWidget(section(l10n("Band"), false, field(state.bandInput(), &CloudPresetFormState::setBand, l10n("Band name"), 1, std::nullopt)), 1);
    trio->addWidget(section(l10n("Musicians"), false, field(state.musiciansInput(), &CloudPresetFormState::setMusicians, l10n("Musician names"), 1,
                                                                 std::nullopt)), 1);
    col->addLayout(trio);

    // 5. Labels.
    m_labelRow = new ChipFlow(this);
    m_labelRow->setObjectName(QStringLiteral("labelChips"));
    col->addWidget(section(l10n("Labels"), false, m_labelRow));

    // 6. Picture and video link.
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(u(60));
    auto *pictureColumn = new QWidget(this);
    auto *pcl = new QVBoxLayout(pictureColumn);
    pcl->setContentsMargins(0, 0, 0, 0);
    pcl->setSpacing(u(20));
    auto *pictureTitle = new QHBoxLayout;
    auto *pictureIcon = new QLabel(pictureColumn);
    pictureIcon->setPixmap(controls::assetPixmap(
        frame::cloudPackageAssetPath(QStringLiteral("plugins/zyvo_cloud/assets/cloud/icon_add_picture.png")), QSize(u(56), u(56))));
    pictureTitle->addWidget(pictureIcon);
    pictureTitle->addWidget(textLabel(l10n("Cover picture"), Qt::white, 44, true, pictureColumn));
    pictureTitle->addStretch(1);
    pcl->addLayout(pictureTitle);
    auto *box = new PictureBox(pictureColumn);
    box->setObjectName(QStringLiteral("pictureBox"));
    // Capturing this is enough here because the box is a descendant of the form and cannot outlive
    // it.
    box->onTap = [this] { tapPicture(); };
    m_pictureBox = box;
    auto *bl = new QVBoxLayout(box);
    bl->setContentsMargins(u(12), u(12), u(12), u(12));
    m_picture = new QLabel(box);
    m_picture->setAlignment(Qt::AlignCenter);
    // The picture and the hint cover the box, so they must let the mouse through; otherwise a tap
    // on them would not reach the box's onTap.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    bl->addWidget(m_picture, 1);
    m_pictureHint = textLabel(l10n("Tap or drop a picture here"), kHint, 34, false, box);
    m_pictureHint->setAlignment(Qt::AlignCenter);
    m_pictureHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    bl->addWidget(m_pictureHint);
    // Sits on top of the box outside its layout, so refreshPicture has to place it, raise it and
    // decide whether it is visible. It handles its own release, so removing the picture does not
    // also open the file picker.
    auto *close = new Tappable(box);
    close->setObjectName(QStringLiteral("pictureClose"));
    close->setFixedSize(u(40) * 2, u(40) * 2);
    controls::ClickRegion::attach(close);
    auto *closeIcon = new QLabel(close);
    closeIcon->setPixmap(controls::assetPixmap(QStringLiteral("assets/cloud/close.png"), QSize(u(40) * 2, u(40) * 2)));
    closeIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    close->onTap = [this] { tapRemovePicture(); };
    m_pictureClose = close;
    // An image file dropped on the box takes the road of a picked one.
    pcl->addWidget(new controls::FileDropZone([box](bool) { return box; },
                                              [this](const controls::DroppedFiles &files) {
                                                  // Of several dropped files the first is taken, and
                                                  // the rest are ignored.
                                                  if (!files.isEmpty()) takePictureFile(files.front().path);
                                              },
                                              pictureColumn));
    pictureRow->addWidget(pictureColumn, 3);
    auto *video = field(state.videoLinkInput(), &CloudPresetFormState::setVideoLink, QStringLiteral("---"), 1, std::nullopt);
    video->setObjectName(QStringLiteral("videoField"));
    auto *videoSection = section(l10n("Video link"), false, video);
    auto *videoColumn = new QVBoxLayout;
    videoColumn->addWidget(videoSection);
    videoColumn->addStretch(1);
    pictureRow->addLayout(videoColumn, 2);
    col->addLayout(pictureRow);

    // The state drives the redraws: a handler changes the state, and the matching signal brings
    // the change back to the widgets. That way a change from elsewhere, such as the name being
    // filled in, shows up too.
    connect(&state, &CloudPresetFormState::contentChanged, this, &PresetUploadForm::refreshContent);
    connect(&state, &CloudPresetFormState::categoriesChanged, this, &PresetUploadForm::rebuildCategories);
    connect(&state, &CloudPresetFormState::labelsChanged, this, &PresetUploadForm::rebuildLabels);
    connect(&state, &CloudPresetFormState::pictureChanged, this, &PresetUploadForm::refreshPicture);
    // First fill by hand, as the state may hold values before any signal is sent. It has to stay
    // last, because these methods use the widgets built above.
    refreshContent();
    rebuildCategories();
    rebuildLabels();
    refreshPicture();
}

// Puts a title line above the content and takes the content over as a child of the new section.
// When extra is given, it receives an empty hint label beside the title, owned by the section; the
// caller fills it.
QWidget *PresetUploadForm::section(const QString &title, bool required, QWidget *content, QLabel **extra) {
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(u(20));
    auto *line = new QHBoxLayout;
    line->setSpacing(u(8));
    if (required) line->addWidget(textLabel(QStringLiteral("*"), kRequired, 44, true, w));
    line->addWidget(textLabel(title, Qt::white, 44, true, w));
    if (extra) {
        *extra = textLabel(QString(), kHint, 34, false, w);
        line->addWidget(*extra);
    }
    line->addStretch(1);
    col->addLayout(line);
    content->setParent(w);
    col->addWidget(content);
    return w;
}

// Binds a text box to one input of the state in both directions. The store argument is the setter
// called for typed text, and an empty limit leaves the length open. The input must belong to the
// form's state, since that is the only lifetime checked before it is read.
controls::TextInputBox *PresetUploadForm::field(const TextController &input, void (CloudPresetFormState::*store)(const QString &),
                                                const QString &hint, int lines, std::optional<int> limit) {
    controls::TextInputBoxConfig config;
    config.maxLines = lines;
    config.hintText = hint;
    config.hintStyle = controls::TextStyle{QColor(0x77, 0x77, 0x77), double(qMax(8, controls::sp(38))), 400};
    config.maxLength = limit;
    config.initialText = input.text();
    config.background = kBox;
    config.textStyle = controls::TextStyle{Qt::white, double(qMax(8, controls::sp(40))), 400};
    const TextController *target = &input;
    QPointer<CloudPresetFormState> state(m_state);
    config.onChanged = [state, target, store](const QString &t) {
        // The comparison ends the loop between box and state: typed text is stored, the input
        // reports the change, and the box already has that text. The state is tested first because
        // the input is reached by a plain pointer.
        if (state && t != target->text()) (state.data()->*store)(t);
    };
    auto *box = new controls::TextInputBox(config, this);
    // Several lines get 46 units each plus 60 for the padding, so the description with its 8 lines
    // is at least 428 units high, while a single line gets 100.
    box->setMinimumHeight(lines > 1 ? u(46) * lines + u(60) : u(100));
    // The other direction, for text set by the state and not typed. With the box as context the
    // connection ends together with it.
    connect(&input, &TextController::changed, box, [box, target] {
        if (box->text() != target->text()) box->setText(target->text());
    });
    return box;
}

QString PresetUploadForm::modelText() const { return m_model->text(); }
QString PresetUploadForm::describeCounterText() const { return m_describeCount->text(); }
QStringList PresetUploadForm::categoryChipTexts() const { return m_categoryTexts; }
QStringList PresetUploadForm::labelChipTexts() const { return m_labelTexts; }
bool PresetUploadForm::showsAddLabel() const { return m_addShown; }
bool PresetUploadForm::showsPicture() const { return m_state && m_state->hasPicture(); }

void PresetUploadForm::tapChoosePreset() {
    // Asks the state again although the button is hidden when no other preset can be chosen, since
    // this method can also be called directly.
    if (!m_state || !m_state->canChooseOtherPreset()) return;
    // The coroutine gets the state as a parameter and not as a capture: parameters are copied into
    // the coroutine frame, while captures live in the lambda object, which is gone after this
    // statement. The other coroutine lambdas here follow the same pattern.
    [](QPointer<CloudPresetFormState> state) -> QCoro::Task<void> {
        if (!state) co_return;
        auto choosing = state->chooseOtherPreset();
        co_await choosing;
    }(m_state);
}

void PresetUploadForm::refreshContent() {
    if (!m_state) return;
    m_model->setText(m_state->modelDisplayText());
    // The notice is for new uploads; while editing, a content problem is not shown. The text is
    // read from the optional only after this test has found a value.
    const bool problem = !m_state->editing() && m_state->contentProblem().has_value();
    m_presetNotice->setText(problem ? *m_state->contentProblem() : QString());
    m_presetNotice->setVisible(problem);
    m_choosePreset->setVisible(m_state->canChooseOtherPreset());
}

void PresetUploadForm::rebuildCategories() {
    // Safe as long as the constructor is the one place that sets m_categoryRow, and it puts a
    // ChipFlow there.
    auto *flow = static_cast<ChipFlow *>(m_categoryRow);
    flow->clear();
    m_categoryTexts.clear();
    for (const CategoryNode &node : m_state->selectedCategoryNodes()) {
        m_categoryTexts << node.name;
        // These chips get no tap handler: they show the choice, and changing it goes through the
        // button and the picker. They are all drawn as selected.
        flow->add(new FormChip(node.name, true, false, flow));
    }
}

void PresetUploadForm::rebuildLabels() {
    auto *flow = static_cast<ChipFlow *>(m_labelRow);
    flow->clear();
    m_labelTexts.clear();
    QPointer<PresetUploadForm> self(this);
    // Makes one chip and notes its text for labelChipTexts. The mark is put into that list only,
    // so a selected label "Rock" is listed as "[x] Rock" while its chip reads "Rock".
    const auto addChip = [&](const LabelItemModel &label, bool own) {
        const bool selected = m_state->isSelected(label);
        m_labelTexts << (selected ? QStringLiteral("[x] ") : QString()) + label.label;
        auto *chip = new FormChip(label.label, selected, own, flow);
        chip->setObjectName(QStringLiteral("label:") + label.label);
        // The label is copied into the handler because the reference belongs to the loops below
        // and is gone by the time of a tap. The form is held by a QPointer and tested before use.
        chip->onTap = [self, label] { if (self) self->tapLabel(label); };
        if (own) chip->onRemove = [self, label] { if (self) self->tapRemoveLabel(label); };
        flow->add(chip);
    };
    // Offered labels come first, then the user's own, which are the ones with a remove cross.
    for (const LabelItemModel &label : m_state->offeredLabels()) addChip(label, false);
    for (const LabelItemModel &label : m_state->ownLabels()) addChip(label, true);
    m_addShown = m_state->canAddOwnLabel();
    // The add chip is there only while the state accepts another own label. Adding one sends
    // labelsChanged, which leads back here and decides this anew.
    if (m_addShown) {
        auto *add = new FormChip(QStringLiteral("+ ") + l10n("Add label"), false, false, flow);
        add->setObjectName(QStringLiteral("addLabel"));
        add->onTap = [self] { if (self) self->tapAddLabel(); };
        flow->add(add);
    }
}

// Turns the stored picture key into something that can be loaded. A full web address or an
// absolute path such as "/tmp/a.png" is used as it is, and another key, such as "covers/a.jpg", is
// joined with the API base. The result is empty without a key, without a library, or when no
// address can be formed.
static QString storedPictureAddress(const CloudPresetFormState &state) {
    if (!state.pictureKey() || state.pictureKey()->isEmpty()) return {};
    const QString &key = *state.pictureKey();
    if (key.startsWith(QStringLiteral("http")) || key.startsWith(QLatin1Char('/'))) return key;
    CloudLibraryController *library = state.library();
    if (!library) return {};
    return pictureUrl(library->core().cloudApiBase(), key).value_or(QString());
}

// Shows the picture the preset already has. Loading starts when the source differs from the last
// one; later calls with the same source skip that part and just update what is visible. This
// matters because the network view calls refreshPicture on its state changes, which leads back
// here and would otherwise start the load over and over.
void PresetUploadForm::showStoredPicture(QSize area) {
    const QString source = storedPictureAddress(*m_state);
    const QPixmap placeholder = controls::assetPixmap(
        frame::cloudPackageAssetPath(QStringLiteral("plugins/zyvo_cloud/assets/cloud/cloud_head_portrait_1.png")), QSize(u(200), u(200)));
    m_pictureHint->hide();
    if (source != m_storedSource) {
        if (m_stored) m_stored->deleteLater();
        m_stored = nullptr;
        m_storedSource = source;
        m_storedArrived = false;
        if (controls::image::isWebAddress(source)) {
            // The placeholder stays under the network picture until the picture has arrived.
            controls::ImageViewConfig config;
            config.source = source;
            config.fit = Qt::KeepAspectRatio;
            config.showLoading = false;
            config.borderRadius = u(12);
            auto *view = new controls::ImageView(config, m_pictureBox);
            view->setObjectName(QStringLiteral("storedPicture"));
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
            QPointer<PresetUploadForm> self(this);
            // Runs for every change of the loading state. A state other than completed, a failure
            // included, counts as not arrived, which brings the placeholder back.
            connect(view, &controls::ImageView::stateChanged, this, [self](controls::ImageLoadState st) {
                if (!self) return;
                self->m_storedArrived = st == controls::ImageLoadState::completed;
                self->refreshPicture();
            });
            // The view may have finished before the signal was connected, so its present state is
            // read once as well.
            m_storedArrived = view->state() == controls::ImageLoadState::completed;
            m_stored = view;
        } else if (!source.isEmpty()) {
            // A local file is read and decoded on the spot. Its pixmap goes straight into the
            // box's label, so m_stored stays null for it.
            QImage local;
            QString error;
            const auto bytes = frame::readFileBytes(source, &error);
            m_storedArrived = bytes && local.loadFromData(*bytes) && !local.isNull();
            if (m_storedArrived) m_picture->setPixmap(QPixmap::fromImage(local.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    }
    if (m_stored) {
        // Inset by 12 units on all sides, like the margins of the box's layout, so the network
        // picture covers the area of the label. A box of 409 by 224 at a scale of 1 leaves 385 by
        // 200.
        m_stored->setGeometry(QRect(QPoint(u(12), u(12)), m_pictureBox->size() - QSize(u(24), u(24))));
        m_stored->setVisible(m_storedArrived);
        m_stored->raise();
    }
    // Three outcomes: the placeholder while nothing has arrived, an empty label under an arrived
    // network picture, and the untouched pixmap of a local file.
    if (!m_storedArrived) m_picture->setPixmap(placeholder);
    else if (m_stored) m_picture->clear();
}

bool PresetUploadForm::showsStoredPicture() const { return m_storedArrived && !m_storedSource.isEmpty(); }

// Picks one of three views. Freshly chosen bytes win over a stored key, a stored key wins over
// nothing, and with neither the add icon and the hint are shown.
void PresetUploadForm::refreshPicture() {
    // The constructor calls this before the layout has given the box its real size, so the width
    // has a floor of 600 units. The 24 subtracted are the two side margins.
    const int width = qMax(u(600), m_pictureBox->width() - u(24));
    const QSize area(width, int(width / kPictureAspect));
    const auto &key = m_state->pictureKey();
    const auto &bytes = m_state->pictureBytes();
    // Forgetting the source as well as the view means that the same stored picture is loaded again
    // should it be needed later.
    if (!key || key->isEmpty() || bytes) {
        // Whatever the stored picture was, it is no longer the one to show.
        if (m_stored) m_stored->deleteLater();
        m_stored = nullptr;
        m_storedSource.clear();
        m_storedArrived = false;
    }
    if (bytes) {
        QImage image;
        image.loadFromData(*bytes);
        // Scaled to fit inside the area without cropping. With an area of 385 by 200, a square
        // picture is drawn as 200 by 200.
        m_picture->setPixmap(QPixmap::fromImage(image.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        m_pictureHint->hide();
    } else if (key && !key->isEmpty()) {
        showStoredPicture(area);
    } else {
        m_picture->setPixmap(controls::assetPixmap(
            frame::cloudPackageAssetPath(QStringLiteral("plugins/zyvo_cloud/assets/cloud/icon_add_picture.png")), QSize(u(120), u(120))));
        m_pictureHint->setText(l10n("Tap or drop a picture here"));
        m_pictureHint->show();
    }
    m_pictureClose->setVisible(m_state->hasPicture());
    // Top right corner with a margin of 12 units: in a box 900 wide, a button of 80 starts at x
    // 808. Raising it comes last because showStoredPicture raises the network picture, which would
    // otherwise cover the button.
    m_pictureClose->move(m_pictureBox->width() - m_pictureClose->width() - u(12), u(12));
    m_pictureClose->raise();
}

// Builds the picker's groups from the library's category tree, with the present choice ticked, and
// hands the answer to the state. The chips follow through categoriesChanged and are not touched
// here.
void PresetUploadForm::tapCategories() {
    if (!m_state || !chooseCategories) return;
    QList<CloudLabelGroup> groups;
    if (CloudLibraryController *library = m_state->library(); library && library->categoryTree()) {
        for (const CategoryNode &group : categoryTagGroups(*library->categoryTree()).value_or(QList<CategoryNode>{})) {
            CloudLabelGroup g{group.name, {}};
            for (const CategoryNode &child : group.children) g.labels << std::make_pair(child.id, child.name);
            groups << g;
        }
    }
    // Reached without a library, without a loaded tree, or when the tree holds no tag groups. The
    // user gets a toast in place of an empty picker.
    if (groups.isEmpty()) {
        controls::showToast(l10n("Categories are not available"));
        return;
    }
    // Kept in a variable because the set is built from two iterators, which have to come from one
    // and the same list.
    const QStringList ids = m_state->selectedCategoryIds();
    const QSet<QString> selected(ids.begin(), ids.end());
    [](QPointer<PresetUploadForm> self, QCoro::Task<QVariant> asking) -> QCoro::Task<void> {
        const QVariant answer = co_await asking;
        // The answer is passed on even when it is invalid after a cancel; what that means for the
        // choice is left to the state.
        if (self && self->m_state) self->m_state->applyCategoryAnswer(answer);
    }(QPointer<PresetUploadForm>(this), chooseCategories(groups, selected));
}

void PresetUploadForm::tapLabel(const LabelItemModel &label) {
    // The chip is not repainted here. The selected look comes from the rebuild that follows the
    // state's labelsChanged.
    if (m_state) m_state->toggleLabel(label);
}

void PresetUploadForm::tapRemoveLabel(const LabelItemModel &label) {
    if (m_state) m_state->removeOwnLabel(label);
}

void PresetUploadForm::tapAddLabel() {
    if (!m_state || !m_state->canAddOwnLabel() || !askLabelName) return;
    [](QPointer<CloudPresetFormState> state, QCoro::Task<std::optional<QString>> asking) -> QCoro::Task<void> {
        const auto text = co_await asking;
        // A cancel gives no value and is dropped together with an empty text. The coroutine holds
        // the state and not the form, as it needs nothing else after the wait.
        if (state && text && !text->isEmpty()) state->addOwnLabel(*text);
    }(m_state, askLabelName());
}

// Common road of picked and dropped files. True means that the file was read and decoded as a
// picture; with an editor the picture is taken only when the edit is confirmed, which happens
// after this has returned.
bool PresetUploadForm::takePictureFile(const QString &path) {
    if (!m_state) return false;
    controls::showLoading();
    std::optional<QByteArray> bytes;
    // The size is checked before reading, so a huge file never gets into memory: exactly 67108864
    // bytes still pass, one more does not. A missing file reports size 0, passes this test and is
    // caught by the failed read.
    if (QFileInfo(path).size() <= kMaxPictureFileBytes) {
        QString error;
        bytes = frame::readFileBytes(path, &error);
    }
    QImage image;
    // Decoding proves that the content is a picture, whatever the file's ending says.
    const bool ok = bytes && image.loadFromData(*bytes) && !image.isNull();
    // Comes before the returns below, so the loading display is taken down on failure as well as
    // on success.
    controls::dismissLoading();
    if (!ok) return false;
    if (!editPicture) {
        // Without an editor the decoded picture is encoded as JPEG, whereas the editor gets the
        // file's original bytes.
        m_state->choosePicture(controls::encodePictureJpeg(image));
        return true;
    }
    [](QPointer<CloudPresetFormState> state, QCoro::Task<std::optional<QByteArray>> editing) -> QCoro::Task<void> {
        const std::optional<QByteArray> edited = co_await editing;
        // A cancelled edit keeps the picture the form had.
        if (state && edited && !edited->isEmpty()) state->choosePicture(*edited);
    }(m_state, editPicture(*bytes));
    return true;
}

void PresetUploadForm::tapPicture() {
    if (!pickPictureFile) return;
    // No path means that the file dialog was cancelled, and the form keeps the picture it has.
    if (const auto path = pickPictureFile()) takePictureFile(*path);
}

void PresetUploadForm::tapRemovePicture() {
    if (m_state) m_state->removePicture();
}

// ---------------------------------------------------------------- the dialog layout

namespace {

// The standard submit hook of both frames. The dialog passes its tag, the page an empty one.
QCoro::Task<bool> appSubmit(CloudPresetFormState *state, QString tag) { return submitCloudPresetForm(state, tag); }

void startFormName(CloudPresetFormState *state) {
    // The device is read after the form has shown its first frame.
    QPointer<CloudPresetFormState> s(state);
    // A zero timer fires once control is back in the event loop, after the show event that called
    // this. The state may be destroyed in between, hence the test inside.
    engine::timers().singleShot(0, [s] {
        if (!s) return;
        [](QPointer<CloudPresetFormState> st) -> QCoro::Task<void> {
            if (!st) co_return;
            auto naming = st->fillFormName();
            co_await naming;
        }(s);
    });
}

} // namespace

PresetUploadDialog::PresetUploadDialog(CloudPresetFormArgs args, CloudLibraryController *library, QWidget *parent)
    : QWidget(parent) {
    setObjectName(kCloudUploadTag);
    // Has to happen before the arguments are moved into the state. From then on they are read
    // through m_state->args(), as tapUpload does for the tag.
    if (args.dialogTag.isEmpty()) args.dialogTag = kCloudUploadTag;
    m_state = new CloudPresetFormState(std::move(args), library, this);
    submit = appSubmit;
    // The panel fits the window it opens over (design width 3200 where there is room).
    QWidget *host = controls::DialogLayer::instance().host();
    const QSize window = host ? host->size() : controls::ScreenScaler::instance().windowSize().toSize();
    // At most 92 percent of the window: 1840 pixels for a window 2000 wide, or the scaled 3200
    // when that is less. Without a valid window size a fixed design width is used.
    const int width = window.isValid() ? qMin(u(3200), window.width() * 92 / 100) : u(2000);
    // 160 above and 200 below, and never taller than the window it covers.
    const int height = window.isValid() ? qMin(window.height() - u(160) - u(200), window.height() * 94 / 100) : u(1400);
    // The height has a floor of 900 units, itself limited to 94 percent of the window. At a scale
    // of 1, a window 1000 high leaves 640 after the margins, so the floor gives 900; a window 2000
    // high gives 1640.
    setFixedSize(width, qMax(qMin(u(900), window.height() * 94 / 100), height));
    setAttribute(Qt::WA_TranslucentBackground);
    // The text selection under this dialog: a white cursor and the light teal selection.
    // Nothing of the window's own style shows through the panel: every part draws its own background.
    setStyleSheet(QStringLiteral("QWidget { background: transparent; }"
                                 "QWidget#uploadHeader { background: rgba(255, 255, 255, 26); border-top-left-radius: %1px;"
                                 " border-top-right-radius: %1px; }"
                                 "QLineEdit, QPlainTextEdit { selection-background-color: rgba(152, 232, 232, 102); }")
                      .arg(u(30)));

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("uploadHeader"));
    // The header's upper corners use the same radius of 30 units as the panel drawn in paintEvent.
    // If they differed, the header would stick out of the rounded outline.
    header->setFixedHeight(u(196));
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(255, 255, 255, 26));
    header->setPalette(hp);
    auto *hl = new QVBoxLayout(header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(titleRow(header));
    col->addWidget(header);
    col->addSpacing(u(40));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("uploadScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar keeps its place all the time, so the width for the content, and with it the wrapping
    // of the chips, does not jump when the form grows past the visible height.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setStyleSheet(styledScrollBar());
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below takes ownership of it.
    auto *holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto *pl = new QVBoxLayout(holder);
    pl->setContentsMargins(u(120), u(40), u(120), u(40));
    m_form = new PresetUploadForm(*m_state, holder);
    pl->addWidget(m_form);
    m_scroll->setWidget(holder);
    QPointer<CloudPresetFormState> st(m_state);
    // Passes the scroll position on to the state. The state is held by a QPointer, since the
    // scroll bar can still report values while the dialog is being taken down.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [st](int v) {
        if (st) st->setScrollPosition(v);
    });
    col->addWidget(m_scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(u(140), u(96), u(120), 0);
    buttons->addStretch(1);
    // The capitals are made after the translation, so the lookup uses the same key as the title.
    m_upload = tealButton(l10n("Upload").toUpper(), 60, this);
    m_upload->setObjectName(QStringLiteral("uploadButton"));
    m_upload->setFixedSize(u(400), u(120));
    connect(m_upload, &QAbstractButton::clicked, this, &PresetUploadDialog::tapUpload);
    buttons->addWidget(m_upload);
    col->addLayout(buttons);
    col->addSpacing(u(96));
}

QString PresetUploadDialog::titleText() const {
    auto *title = findChild<QLabel *>(QStringLiteral("uploadTitle"));
    return title ? title->text() : QString();
}

// Disabling the button keeps a second tap from starting another upload while one runs. Afterwards
// it is enabled again whatever the result, which this method does not look at, unlike the page's
// tapSubmit.
void PresetUploadDialog::tapUpload() {
    if (!submit || !m_upload->isEnabled()) return;
    m_upload->setEnabled(false);
    [](QPointer<PresetUploadDialog> self, QCoro::Task<bool> running) -> QCoro::Task<void> {
        co_await running;
        // The dialog may have been closed during the wait; the QPointer is then null and the
        // button is left alone.
        if (self) self->m_upload->setEnabled(true);
    }(QPointer<PresetUploadDialog>(this), submit(m_state, m_state->args().dialogTag));
}

void PresetUploadDialog::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A widget gets a show event again whenever it is hidden and shown, so the flag makes the
    // naming start once per dialog.
    if (m_started) return;
    m_started = true;
    startFormName(m_state);
}

void PresetUploadDialog::paintEvent(QPaintEvent *) {
    // The app's dialog panel: dark, rounded and opaque, so that nothing behind it can be read.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.setBrush(QColor(0x22, 0x22, 0x22));
    // The half pixel inset puts the one pixel outline on whole pixels, which keeps it sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), u(30), u(30));
}

// ---------------------------------------------------------------- the page layout

CloudPresetUploadPage::CloudPresetUploadPage(CloudPresetFormArgs args, CloudLibraryController *library, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CloudPresetUploadPage"));
    setProperty("routeName", kCloudPresetUploadRoute);
    m_state = new CloudPresetFormState(std::move(args), library, this);
    submit = appSubmit;
    // Leaves the page by popping the route with the result: true after a successful upload, false
    // from the back button. Without a root router it does nothing.
    close = [](bool result) {
        if (frame::Router *router = frame::rootRouter()) router->pop(result);
    };
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The viewport and the content holder below get this same palette, so no seam shows between
    // them and the page.
    pal.setColor(QPalette::Window, QColor(24, 24, 24));
    setPalette(pal);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("uploadAppBar"));
    bar->setFixedHeight(u(196));
    bar->setAutoFillBackground(true);
    QPalette bp = bar->palette();
    bp.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    bar->setPalette(bp);
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(u(60), 0, u(60), 0);
    auto *back = new Tappable(bar);
    back->setObjectName(QStringLiteral("uploadBack"));
    controls::ClickRegion::attach(back);
    back->setFixedSize(u(120), u(120));
    auto *arrow = textLabel(QStringLiteral("‹"), Qt::white, 110, false, back);
    // The arrow covers the whole back button and must let the mouse through, or the taps would not
    // arrive at the button.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setGeometry(0, 0, u(120), u(120));
    arrow->setAlignment(Qt::AlignCenter);
    QPointer<CloudPresetUploadPage> self(this);
    back->onTap = [self] { if (self && self->close) self->close(false); };
    bl->addWidget(back);
    bl->addWidget(titleRow(bar), 1);
    // Matches the width of the back button on the left, which keeps the title in the middle of the
    // bar.
    bl->addSpacing(u(120));
    col->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(styledScrollBar());
    // The page is opaque from edge to edge: the scroll view and its content paint the page colour.
    scroll->viewport()->setAutoFillBackground(true);
    scroll->viewport()->setPalette(pal);
    auto *holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setPalette(pal);
    auto *pl = new QVBoxLayout(holder);
    pl->setContentsMargins(u(120), u(60), u(120), u(40));
    pl->setSpacing(u(60));
    m_form = new PresetUploadForm(*m_state, holder);
    pl->addWidget(m_form);
    // Part of the scrolled content, so here the button moves with the form, while the dialog keeps
    // its button fixed below the scroll area.
    m_submit = tealButton(l10n("Upload").toUpper(), 60, holder);
    m_submit->setObjectName(QStringLiteral("uploadSubmit"));
    m_submit->setFixedButtonHeight(u(130));
    connect(m_submit, &QAbstractButton::clicked, this, &CloudPresetUploadPage::tapSubmit);
    pl->addWidget(m_submit);
    // Room under the button (no on-screen keyboard takes space on the desktop).
    pl->addSpacing(u(200));
    scroll->setWidget(holder);
    col->addWidget(scroll, 1);
}

// Like the dialog's tapUpload, but success also closes the page. After a failure the page stays
// open with the button enabled, so the user can try again with the entries intact.
void CloudPresetUploadPage::tapSubmit() {
    if (!submit || !m_submit->isEnabled()) return;
    m_submit->setEnabled(false);
    [](QPointer<CloudPresetUploadPage> self, QCoro::Task<bool> running) -> QCoro::Task<void> {
        const bool ok = co_await running;
        // Tested before anything is touched, as the page may have been left while the upload was
        // running.
        if (!self) co_return;
        self->m_submit->setEnabled(true);
        if (ok && self->close) self->close(true);
    }(QPointer<CloudPresetUploadPage>(this), submit(m_state, QString()));
}

void CloudPresetUploadPage::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // Keeps a later show event from starting the naming a second time.
    if (m_started) return;
    m_started = true;
    startFormName(m_state);
}

// ---------------------------------------------------------------- the entry

PresetUploadDialog *openPresetUploadDialog(CloudPresetFormArgs args, CloudLibraryController *library) {
    auto &layer = controls::DialogLayer::instance();
    if (layer.isOpen({controls::DialogKind::Custom}, kCloudUploadTag)) return nullptr;
    // Must be the tag in the options below, because submit gets it from the state's arguments and
    // it has to name the dialog that is really shown.
    args.dialogTag = kCloudUploadTag;
    auto *dialog = new PresetUploadDialog(std::move(args), library);
    controls::DialogOptions options;
    options.tag = kCloudUploadTag;
    options.maskColour = QColor(0, 0, 0, 160);
    options.keepSingle = true;
    options.animationMs = 200;
    layer.showCustom(dialog, options);
    return dialog;
}

// Runs the checks in order and stops at the first that fails: login, connected device, loaded
// device data, size of the preset. Editing skips the last two. The hooks are taken by value, so
// they stay alive in the coroutine frame across the wait, and any left empty gets its standard
// behaviour here.
QCoro::Task<void> openCloudUpload(CloudLibraryController *library, CloudPresetPtr preset, bool edit,
                                  CloudUploadEntryHooks hooks) {
    if (!hooks.requireLogin) {
        hooks.requireLogin = [] {
            CloudAccountModel *account = appAccountModel();
            return account && account->requireSignedInOrShowLogin().success;
        };
    }
    if (!hooks.toast) hooks.toast = [](const QString &t) { controls::showToast(t); };
    if (!hooks.midiLinkActive) hooks.midiLinkActive = [] { return controls::isMidiLinkActive(); };
    if (!hooks.showUsbSwitchDialog) hooks.showUsbSwitchDialog = [](const QString &t) { showUsbSwitchConnectDialog(t); };
    // Held weakly because the library can disappear while the probe is awaited. The hooks capture
    // this pointer as well and not the plain one.
    QPointer<CloudLibraryController> lib(library);
    if (!hooks.probe) hooks.probe = [lib] { return readUploadPresetContent(lib.data(), true); };
    if (!hooks.deviceDataReady) {
        hooks.deviceDataReady = [lib] {
            // A device context of another type gives null here and so counts as not ready.
            auto *qt40 = lib ? qobject_cast<const control::Qt40StateModel *>(lib->deviceContext()) : nullptr;
            return qt40 && qt40DeviceDataReady(*qt40);
        };
    }

    // Comes first, so that someone who is not signed in sees the login and no message about the
    // device.
    if (!hooks.requireLogin()) co_return;
    // Copied before the wait, so the names further down are those of the device that was connected
    // at the start.
    const auto detail = lib && lib->deviceContext() ? lib->productDetail() : std::nullopt;
    if (!detail) {
        hooks.toast(l10n("Please connect a device first"));
        co_return;
    }
    if (!edit && !hooks.deviceDataReady()) {
        hooks.toast(l10n("The device is still loading") + QStringLiteral("."));
        co_return;
    }
    if (!edit) {
        // The content is read here just for its size. When nothing could be read the length is 0,
        // the check passes and the dialog opens all the same.
        auto probing = hooks.probe();
        const auto content = co_await probing;
        const qsizetype length = content ? content->presetData.size() : 0;
        // A preset of exactly the limit is still let through; one byte more asks for USB. Without
        // an active MIDI link the size does not matter.
        if (hooks.midiLinkActive() && kMidiUploadLimitBytes < length) {
            hooks.showUsbSwitchDialog(l10n("This preset is too large to upload over Bluetooth. Please connect with USB."));
            co_return;
        }
    }
    // The library has to be tested again, as the wait above gave it time to go away.
    if (!lib) co_return;
    CloudPresetFormArgs args;
    args.presetItem = preset;
    args.isEdit = edit;
    // An empty product or model name becomes "--". For the firmware the dashes stand in only when
    // no version is known at all.
    args.upProduct = detail->productDisplayName.isEmpty() ? QStringLiteral("--") : detail->productDisplayName;
    args.upModel = detail->productModel.isEmpty() ? QStringLiteral("--") : detail->productModel;
    args.upFirmwareVersion = detail->firmwareVersion.value_or(QStringLiteral("--"));
    openPresetUploadDialog(std::move(args), lib.data());
}

// Entry for changing a preset that is already in the cloud. It uses the standard hooks, so login
// and a connected device are still required. The coroutine is started and left to finish by
// itself.
void editCloudPreset(CloudPresetPtr preset) {
    CloudLibraryController *library = &cloudLibraryEntry().library();
    [](CloudLibraryController *l, CloudPresetPtr p) -> QCoro::Task<void> {
        auto opening = openCloudUpload(l, std::move(p), true);
        co_await opening;
    }(library, std::move(preset));
}

namespace {
// The constant exists for its initialiser, which registers the page builder while the program's
// static objects are set up, before any route can be opened.
const bool pageRegistered = [] {
    frame::setRootPageBuilder(kCloudPresetUploadRoute, [](const frame::RouteState &route) -> QWidget * {
        CloudPresetFormArgs args;
        const QVariantMap map = route.extra.toMap();
        // Keys missing from the route's data leave the defaults of the arguments untouched;
        // without the test they would be overwritten with empty texts.
        if (map.contains(QStringLiteral("upProduct"))) args.upProduct = map.value(QStringLiteral("upProduct")).toString();
        if (map.contains(QStringLiteral("upModel"))) args.upModel = map.value(QStringLiteral("upModel")).toString();
        if (map.contains(QStringLiteral("upFirmwareVersion")))
            args.upFirmwareVersion = map.value(QStringLiteral("upFirmwareVersion")).toString();
        // A missing entry reads as false, so the page opens for a new upload.
        args.isEdit = map.value(QStringLiteral("isEdit")).toBool();
        // Without a preset in the route's data, or with an empty one, presetItem stays as it is by
        // default and no blank preset is made up from an empty map.
        if (map.value(QStringLiteral("presetItem")).canConvert<QVariantMap>() && !map.value(QStringLiteral("presetItem")).toMap().isEmpty())
            args.presetItem = std::make_shared<CloudPreset>(cloudPresetFromJson(map.value(QStringLiteral("presetItem")).toMap()));
        return new CloudPresetUploadPage(std::move(args), &cloudLibraryEntry().library());
    });
    return true;
}();
} // namespace

} // namespace zyvo::cloud
