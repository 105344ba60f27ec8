// The signed-in user's profile page and dialog, the account security page, and the name and comment editors.
#include "app/cloud/views/profile_pages.h"
#include "app/controls/fitting_text.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_actions.h"
#include "app/cloud/views/account_view_parts.h"
#include "app/cloud/views/login_dialog.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/image_view.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/text_input_box.h"
#include "app/controls/titled_page.h"
#include "app/controls/view_parts.h"
#include "app/frame/paths.h"
#include "app/frame/root_routes.h"
#include "app/frame/service_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

// The same colour serves as the TitledPage background and as the palette colour of the bodies
// placed on it, so page and body meet without a visible edge.
const QColor kPageDark(0x14, 0x14, 0x14);
const QColor kGrey(0x99, 0x99, 0x99);

QString portraitAsset() { return QStringLiteral("assets/login/head_portrait.png"); }

// A glyph that dims while pressed or hovered.
controls::PressableArea *glyphButton(const QString &glyph, const QString &text, QColor colour, double fontSize,
                                     std::function<void()> onTap, const QString &objectName) {
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    // The builder captures its inputs by value because the area calls it after this function has
    // returned. It returns a new widget for the given state, so the colour is worked out afresh
    // from the undimmed original and the dimming never adds up.
    c.stateBuilder = [glyph, text, colour, fontSize](bool pressed, bool hovered) -> QWidget * {
        QColor shown = colour;
        if (pressed || hovered) shown.setAlphaF(0.5);
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(au(8), au(8), au(8), au(8));
        row->setSpacing(au(16));
        row->addWidget(accountLabel(glyph, shown, fontSize, true));
        // With an empty text the glyph stands alone, without a second label that would still cost
        // the row's spacing.
        if (!text.isEmpty()) row->addWidget(accountLabel(text, shown, fontSize, true));
        return w;
    };
    auto *area = new controls::PressableArea(c);
    area->setObjectName(objectName);
    controls::ClickRegion::attach(area);
    return area;
}

controls::RoundedTextButton *wideButton(const QString &label) {
    // Button labels are shown in capitals.
    return accountButton(label.toUpper(), accent::kTeal, Qt::black, 1400, 160, 80, 56);
}

// The avatar: the picked bytes, else the web picture, else the portrait; rounded, with a thin white border.
// The portrait lies under the web picture, so it shows while that loads and when it fails.
class AvatarFrame : public QWidget {
public:
    // The picked bytes win over the URL, so no web picture is created while a pick exists. If the
    // bytes can't be decoded, m_picture stays null and paintEvent shows the portrait.
    AvatarFrame(const std::optional<QByteArray> &picked, const QString &url, int side, QWidget *parent = nullptr)
        : QWidget(parent), m_side(side) {
        // The fixed size comes first because it resizes the widget at once, and the rect() given
        // to the web picture further down relies on it.
        setFixedSize(side, side);
        if (picked) m_picture.loadFromData(*picked);
        m_portrait = controls::assetPixmap(portraitAsset(), QSize(side, side));
        if (!picked && !url.isEmpty()) {
            controls::ImageViewConfig ic;
            ic.source = url;
            ic.width = side;
            ic.height = side;
            ic.borderRadius = au(40);
            ic.showLoading = false;
            // Empty widgets stand in for the picture while there is none or it has failed, so the
            // portrait painted by this frame stays visible through them.
            ic.fallback = [] { return new QWidget; };
            ic.errorView = [] { return new QWidget; };
            auto *view = new controls::ImageView(ic, this);
            view->setGeometry(rect());
        }
    }
    QSize sizeHint() const override { return QSize(m_side, m_side); }

protected:
    // This paints the frame's own layer: the grey ground, then the picked picture or the portrait.
    // A web picture is a child widget, so Qt paints it on top afterwards.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath clip;
        clip.addRoundedRect(r, au(40), au(40));
        // The clip is set before the fill and the drawing, so both get the rounded corners.
        p.setClipPath(clip);
        p.fillRect(rect(), QColor(0x30, 0x30, 0x30));
        const QPixmap &shown = m_picture.isNull() ? m_portrait : m_picture;
        if (!shown.isNull()) {
            // Expanding fills the square and lets the longer side overhang, and the negative
            // offset below centres it. In a frame of 200, a 400 by 200 picture keeps its size and
            // is drawn at x = (200 - 400) / 2 = -100, which cuts 100 from either side.
            const QPixmap scaled = shown.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
        }
    }

private:
    int m_side;
    QPixmap m_picture;
    QPixmap m_portrait;
};

// The white border goes over whatever the picture child painted.
class AvatarBorder : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The border is a separate widget because a parent paints before its children: drawn in
    // AvatarFrame::paintEvent, it would lie under the web picture. The inset and radius match the
    // frame's clip path, so the line follows the picture's edge.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 204), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), au(40), au(40));
    }
};

// Stacks the frame, its border and the caption. The tap handler sits on the area around the frame,
// so a tap on the caption does nothing here.
class AvatarBlock : public QWidget {
public:
    AvatarBlock(const std::optional<QByteArray> &picked, const QString &url, std::function<void()> onTap,
                QWidget *parent = nullptr)
        : QWidget(parent) {
        setObjectName(QStringLiteral("profileAvatar"));
        // A third of au(1000), but at least 96 pixels, so the avatar stays usable at small scales:
        // if au(1000) gives 240, the third is 80 and the side becomes 96.
        const int side = qMax(96, au(1000) / 3);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(au(24));
        auto *frame = new AvatarFrame(picked, url, side);
        auto *border = new AvatarBorder(frame);
        // The border covers the whole frame, so without this attribute it would receive the mouse
        // events meant for the avatar beneath it.
        border->setAttribute(Qt::WA_TransparentForMouseEvents);
        border->setGeometry(frame->rect());
        // The border is a sibling of the web picture and has to stay above it in the stacking
        // order.
        border->raise();
        controls::PressableAreaConfig c;
        c.onTap = std::move(onTap);
        c.guardRepeatTaps = true;
        c.child = frame;
        auto *area = new controls::PressableArea(c);
        area->setFixedSize(side, side);
        controls::ClickRegion::attach(area);
        area->setObjectName(QStringLiteral("profileAvatarTap"));
        col->addWidget(area, 0, Qt::AlignHCenter);
        auto *caption = accountLabel(profileText("Change avatar"), accent::kTeal, 40, true);
        caption->setAlignment(Qt::AlignHCenter);
        col->addWidget(caption, 0, Qt::AlignHCenter);
        m_area = area;
    }
    controls::PressableArea *area() const { return m_area; }

private:
    controls::PressableArea *m_area = nullptr;
};

// A shield of our own drawing, in the accent colour.
QPixmap shieldGlyph(int side, QColor colour) {
    QPixmap pm(side, side);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn around the
    // shield's outline.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = side, h = side;
    QPainterPath shield;
    shield.moveTo(w * 0.5, h * 0.06);
    shield.lineTo(w * 0.88, h * 0.2);
    shield.cubicTo(w * 0.88, h * 0.6, w * 0.7, h * 0.82, w * 0.5, h * 0.95);
    shield.cubicTo(w * 0.3, h * 0.82, w * 0.12, h * 0.6, w * 0.12, h * 0.2);
    shield.closeSubpath();
    p.fillPath(shield, colour);
    // The stroke grows with the glyph but keeps a lower limit: a side of 44 gives 3.96, while a
    // side of 10 would give 0.9 and is raised to 1.5.
    QPen tick(QColor(0x14, 0x14, 0x14), qMax(1.5, side * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.drawPolyline(QPolygonF{QPointF(w * 0.32, h * 0.5), QPointF(w * 0.46, h * 0.63), QPointF(w * 0.69, h * 0.37)});
    return pm;
}

// The account-security action: the shield and the label, dimmed while pressed or hovered.
controls::PressableArea *securityAction(std::function<void()> onTap) {
    controls::PressableAreaConfig c;
    c.onTap = std::move(onTap);
    // The shield is a pixmap, so it can't take its colour from a style. It is drawn again in each
    // state with the same colour as the label, which makes the two dim together.
    c.stateBuilder = [](bool pressed, bool hovered) -> QWidget * {
        QColor shown = accent::kTeal;
        if (pressed || hovered) shown.setAlphaF(0.5);
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(au(8), au(8), au(40), au(8));
        row->setSpacing(au(16));
        auto *icon = new QLabel;
        const int side = afont(44);
        icon->setPixmap(shieldGlyph(side, shown));
        icon->setFixedSize(side, side);
        row->addWidget(icon);
        row->addWidget(accountLabel(profileText("Account Security"), shown, 40, true));
        return w;
    };
    auto *area = new controls::PressableArea(c);
    area->setObjectName(QStringLiteral("profileSecurityAction"));
    controls::ClickRegion::attach(area);
    return area;
}

// The arrow buttons get zero height and the track no background, which leaves just the rounded
// handle. The minimum height keeps the handle easy to grab in very long content.
QString darkScrollBarStyle() {
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: #555555; border-radius: 4px; min-height: 40px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
}

// Returns null when no library controller is registered, so callers have to test the result before
// starting an action.
CloudPresetActions *appPresetActions() {
    auto *library = frame::appServices().find<CloudLibraryController>();
    return library ? &library->actions() : nullptr;
}

// The dialogs' box: a dark rounded panel of the given form width.
void stylePanel(QWidget *w) {
    // A plain QWidget subclass doesn't paint a style sheet background by itself; this attribute
    // makes it do so.
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: #2A2A2A; border-radius: %2px; }")
                         .arg(w->objectName())
                         .arg(au(48)));
}

// The common look of both editors' inputs. The callbacks are left to the caller, which may also
// change fields before building the box, as the comment editor does with the insets and the length
// limit.
controls::TextInputBoxConfig dialogInputConfig(const QString &initial, const QString &hint, int lines) {
    controls::TextInputBoxConfig c;
    c.initialText = initial;
    c.hintText = hint;
    c.maxLines = lines;
    c.background = QColor(0x66, 0x66, 0x66, 102);
    c.textStyle = controls::TextStyle{Qt::white, double(afont(60)), 400};
    c.hintStyle = controls::TextStyle{accent::kHint, double(afont(60)), 400};
    c.cornerRadius = au(16);
    c.focusedBorder = controls::InputBorder{accent::kTeal, 1};
    c.unfocusedBorder = controls::InputBorder{Qt::transparent, 0};
    c.contentInsets = QMargins(au(48), au(36), au(48), au(36));
    return c;
}

} // namespace

// ---------------------------------------------------------------- rows and content

ProfileInfoRow::ProfileInfoRow(const QString &label, std::function<void()> onEdit, const QString &value,
                               std::optional<double> boxHeight, QWidget *parent)
    : QWidget(parent) {
    // The height is in design units and also decides the padding and the number of text lines. The
    // default of 300 gives one line, and the comment row's 880 gives up to six.
    const double height = boxHeight.value_or(300);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(au(24));
    auto *head = new QHBoxLayout;
    head->setSpacing(au(16));
    head->addWidget(accountLabel(label, kGrey, 44, false));
    m_pencil = glyphButton(QStringLiteral("\u270E"), QString(), accent::kTeal, 44, std::move(onEdit),
                           QStringLiteral("profileRowEdit"));
    head->addWidget(m_pencil);
    head->addStretch(1);
    col->addLayout(head);

    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("profileValueBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    // Half the height caps the corner radius, so a low box becomes a pill. For a height of 100 the
    // radius is au(100) / 2 rather than au(80).
    m_box->setStyleSheet(QStringLiteral("#profileValueBox { background: rgba(128, 128, 128, 64); border-radius: %1px; }")
                             .arg(qMin(au(80), au(height) / 2)));
    // This is a minimum rather than a fixed height, so the box can grow when the text needs more
    // room.
    m_box->setMinimumHeight(au(height));
    auto *inner = new QVBoxLayout(m_box);
    const int vertical = height > 120 ? au(60) : au(28);
    inner->setContentsMargins(au(60), vertical, au(60), vertical);
    QFont f = font();
    f.setPixelSize(afont(48));
    m_value = new controls::ElidedLabel(value, f, Qt::white, height > 300 ? 6 : 1);
    m_value->setLineHeight(1.3);
    // The label has to take the full width of the box, since the point where the text is cut
    // depends on the width it gets. The vertical policy is kept as it was.
    m_value->setSizePolicy(QSizePolicy::Expanding, m_value->sizePolicy().verticalPolicy());
    inner->addWidget(m_value);
    inner->addStretch(1);
    col->addWidget(m_box);
}

ProfileContent::ProfileContent(ProfileEditModel &model, QWidget *parent) : QWidget(parent), m_model(&model) {
    setObjectName(QStringLiteral("profileContent"));
    // These default handlers open the editors. The rows look the handlers up at tap time, so an
    // owner can replace them after construction without a rebuild.
    onEditName = [this] {
        if (m_model) openNameEditor(*m_model);
    };
    onEditComment = [this] {
        if (m_model) openCommentEditor(*m_model);
    };
    // The layout must exist before the first rebuild, which fetches it through layout() and casts
    // it without a check.
    new QVBoxLayout(this);
    // Any change in the model rebuilds the whole content, so an edited name, a new comment or a
    // picked avatar needs no update path of its own.
    connect(&model, &ProfileEditModel::changed, this, &ProfileContent::rebuild);
    rebuild();
}

// Picks the avatar by priority: the picture just picked, then the uploaded one, then the account's
// stored key, and last the portrait. The result is a word that names the source, followed by a
// space and the address where there is one; rebuild() depends on this form.
QString ProfileContent::avatarSource() const {
    if (!m_model) return QStringLiteral("portrait");
    if (m_model->pickedAvatar()) return QStringLiteral("picked");
    if (m_model->uploadedAvatarUrl()) return QStringLiteral("uploaded ") + *m_model->uploadedAvatarUrl();
    if (const auto key = m_model->avatarKey()) {
        if (m_model->account()) {
            // The key becomes an address through the account's API base. If no address results,
            // the portrait is used.
            if (const auto url = pictureUrl(m_model->account()->core().cloudApiBase(), *key, true))
                return QStringLiteral("account ") + *url;
        }
    }
    return QStringLiteral("portrait");
}

// Empties the column and builds it again from the model's present state. The member pointers then
// refer to new widgets, so a caller should fetch them again after a change instead of keeping
// them.
void ProfileContent::rebuild() {
    auto *col = static_cast<QVBoxLayout *>(layout());
    controls::clearLayout(col, true);
    if (!m_model) return;
    col->setContentsMargins(au(120), au(80), au(120), au(80));
    col->setSpacing(au(64));
    const QString source = avatarSource();
    // Takes everything after the first space. "uploaded X" yields X, while "picked" and "portrait"
    // have no second part and yield an empty string, for which AvatarFrame creates no web picture.
    const QString url = source.section(QLatin1Char(' '), 1);
    // The handlers hold a guarded pointer, so a tap that arrives after the model has gone does
    // nothing.
    QPointer<ProfileEditModel> model = m_model;
    m_avatar = new AvatarBlock(m_model->pickedAvatar(), url, [model] {
        if (model) model->pickAvatarPicture();
    });
    col->addWidget(m_avatar, 0, Qt::AlignHCenter);
    const QString notSet = profileText("Not set");
    m_name = new ProfileInfoRow(profileText("Name"), [this] { if (onEditName) onEditName(); },
                                m_model->nameText().value_or(notSet));
    m_name->setObjectName(QStringLiteral("profileNameRow"));
    col->addWidget(m_name);
    m_comment = new ProfileInfoRow(profileText("About me"), [this] { if (onEditComment) onEditComment(); },
                                   m_model->commentText().value_or(notSet), 880);
    m_comment->setObjectName(QStringLiteral("profileCommentRow"));
    col->addWidget(m_comment);
    m_save = wideButton(profileText("Save"));
    m_save->setObjectName(QStringLiteral("profileSave"));
    // This button stores the avatar. The name and the comment are saved by their own dialogs.
    connect(m_save, &QAbstractButton::clicked, this, [model] {
        if (model) model->saveAvatar();
    });
    col->addWidget(m_save, 0, Qt::AlignHCenter);
    m_logOut = wideButton(profileText("Log out"));
    m_logOut->setObjectName(QStringLiteral("profileLogOut"));
    connect(m_logOut, &QAbstractButton::clicked, this, [model] {
        if (model && model->account()) model->account()->logOutAction();
    });
    col->addWidget(m_logOut, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

namespace {

QWidget *scrolled(QWidget *content) {
    auto *scroll = new QScrollArea;
    scroll->verticalScrollBar()->setStyleSheet(darkScrollBarStyle());
    // The content follows the viewport's width and scrolls vertically, which is why the horizontal
    // bar can be switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cast gives the braced list a single element type, which the loop needs. Scroll area,
    // viewport and content each fill their own background, so all three are coloured; one left out
    // could show the default palette.
    for (QWidget *w : {static_cast<QWidget *>(scroll), scroll->viewport(), content}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, kPageDark);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    // The scroll area takes ownership of the content here.
    scroll->setWidget(content);
    return scroll;
}

} // namespace

QWidget *newProfilePage(CloudAccountModel &account, ProfileHooks hooks) {
    auto *model = new ProfileEditModel(account, std::move(hooks));
    auto *content = new ProfileContent(*model);
    // The content needs the model in its constructor, so the model is created first and handed
    // over afterwards. From here on it lives as long as the content and is destroyed with it.
    model->setParent(content);
    controls::TitledPageConfig c;
    c.body = scrolled(content);
    c.title = profileText("Profile");
    c.showBack = true;
    c.backgroundColor = kPageDark;
    c.trailing = securityAction([] { openAccountSecurityPage(); });
    auto *page = new controls::TitledPage(c);
    page->setObjectName(kProfileRoute);
    return page;
}

// Builds the page around a state object that does the deletion. The state is a child of the body,
// so it goes away with the page, and the row's handler reaches it through a guarded pointer.
QWidget *newAccountSecurityPage(CloudAccountModel &account, ProfileHooks hooks) {
    auto *body = new QWidget;
    auto *state = new AccountSecurityState(account, std::move(hooks), body);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(au(120), au(80), au(120), au(80));
    controls::PressableAreaConfig rc;
    QPointer<AccountSecurityState> guard(state);
    rc.onTap = [guard] {
        if (guard) guard->deleteCloudAccount();
    };
    rc.stateBuilder = [](bool pressed, bool hovered) -> QWidget * {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("securityRowBox"));
        row->setAttribute(Qt::WA_StyledBackground);
        // Pressed is tested before hovered, because a mouse press usually comes with hovering. The
        // alpha rises from 64 at rest to 90 under the pointer and 110 while pressed.
        row->setStyleSheet(QStringLiteral("#securityRowBox { background: rgba(128, 128, 128, %1); border-radius: %2px; }")
                               .arg(pressed ? 110 : hovered ? 90 : 64)
                               .arg(au(60)));
        auto *l = new QVBoxLayout(row);
        l->setContentsMargins(au(60), au(48), au(60), au(48));
        l->setSpacing(au(16));
        l->addWidget(accountLabel(profileText("Delete account"), Qt::white, 52, true));
        auto *why = accountLabel(profileText("Removes your account, your cloud presets and your backups for good."),
                                 kGrey, 40, false);
        // The explanation is longer than a narrow page is wide, so it wraps instead of forcing the
        // row wider.
        why->setWordWrap(true);
        l->addWidget(why);
        return row;
    };
    auto *row = new controls::PressableArea(rc);
    row->setObjectName(QStringLiteral("securityDeleteRow"));
    controls::ClickRegion::attach(row);
    col->addWidget(row);
    col->addStretch(1);
    controls::TitledPageConfig c;
    c.body = body;
    c.title = QStringLiteral("Account Security");
    c.showBack = true;
    c.backgroundColor = kPageDark;
    auto *page = new controls::TitledPage(c);
    page->setObjectName(kAccountSecurityRoute);
    QPalette p = body->palette();
    p.setColor(QPalette::Window, kPageDark);
    body->setPalette(p);
    body->setAutoFillBackground(true);
    return page;
}

// ---------------------------------------------------------------- name and comment dialogs

NameEditDialog::NameEditDialog(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("nameEditDialog"));
    stylePanel(this);
    setFixedWidth(au(1200) + 2 * au(120));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(au(120), au(120), au(120), au(120));
    col->setSpacing(0);
    col->addWidget(accountLabel(m_config.title, accent::kHint, 60, false));
    col->addSpacing(au(32));
    auto ic = dialogInputConfig(m_config.initialText, m_config.hint, 1);
    // Typing updates the counter, and submitting from the keyboard takes the same path as the
    // Confirm button.
    ic.onChanged = [this](const QString &t) { lengthChanged(t); };
    ic.onSubmitted = [this](const QString &) { confirm(); };
    m_input = new controls::TextInputBox(ic);
    m_input->setObjectName(QStringLiteral("nameInput"));
    col->addWidget(m_input);
    col->addSpacing(au(16));
    auto *line = new QHBoxLayout;
    m_minimum = accountLabel(profileText("At least %1 characters").arg(kProfileNameMin), accent::kPink, 48, false);
    line->addWidget(m_minimum);
    line->addStretch(1);
    m_counter = accountLabel(QString(), accent::kHint, 48, false);
    m_counter->setObjectName(QStringLiteral("nameCounter"));
    line->addWidget(m_counter);
    col->addLayout(line);
    col->addSpacing(au(96));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = accountButton(profileText("Cancel"), QColor(0x66, 0x66, 0x66), Qt::white, 320, 120, 32, 60);
    m_confirm = accountButton(profileText("Confirm"), accent::kTeal, Qt::black, 320, 120, 32, 60);
    m_cancel->setMinimumWidth(au(320));
    m_confirm->setMinimumWidth(au(320));
    m_cancel->setFixedWidth(au(400));
    m_confirm->setFixedWidth(au(400));
    buttons->addWidget(m_cancel);
    buttons->addSpacing(au(48));
    buttons->addWidget(m_confirm);
    col->addLayout(buttons);
    // Cancel calls close without a test, and confirm() passes it on, so an empty one is replaced
    // here by dismissing the dialog by its tag.
    if (!m_config.close) m_config.close = [] { controls::DialogLayer::instance().dismiss(kNameEditDialogTag); };
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_config.close(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    // Sets the counter, its colour and the notice for the initial text, before any edit. It comes
    // after both labels have been created, since lengthChanged uses them unchecked.
    lengthChanged(m_config.initialText);
}

void NameEditDialog::lengthChanged(const QString &text) {
    // QString counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two.
    m_length = int(text.size());
    m_minimum->setVisible(m_length < kProfileNameMin);
    const QColor colour = nameLengthWarns(m_length) ? accent::kPink : accent::kHint;
    QPalette p = m_counter->palette();
    p.setColor(QPalette::WindowText, colour);
    m_counter->setPalette(p);
    // Shows the length and then the allowed range. With the limits 4 and 16 that the editor's hint
    // gives, five characters read "5 / 4-16".
    m_counter->setText(QString::number(m_length) + QStringLiteral(" / ") + QString::number(kProfileNameMin) +
                       QStringLiteral("-") + QString::number(kProfileNameMax));
}

// The button and the input drop the returned task. A QCoro task starts at once and runs on without
// its handle, so the edit still completes.
QCoro::Task<void> NameEditDialog::confirm() {
    // Actions given in the config take precedence over the app's own. With neither present, the
    // dialog stays open and nothing is saved.
    CloudPresetActions *actions = m_config.actions ? m_config.actions : appPresetActions();
    if (!actions) co_return;
    auto running = actions->confirmTextEdit(m_input->text().trimmed(), m_config.save, m_config.close);
    // No member is used after this point, because the dialog may already have been closed when the
    // wait ends.
    co_await running;
}

CommentEditDialog::CommentEditDialog(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("commentEditDialog"));
    stylePanel(this);
    setFixedWidth(qMin(au(2400), au(2400)));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(au(120), au(120), au(120), au(120));
    col->setSpacing(0);
    col->addWidget(accountLabel(profileText("About me"), accent::kHint, 60, false));
    col->addSpacing(au(32));
    auto ic = dialogInputConfig(m_config.initialText, profileText("Tell others about yourself"), 10);
    // The limit is enforced by the input itself, so this dialog has no counter or warning like the
    // name editor's.
    ic.maxLength = kProfileCommentMax;
    ic.keyboardType = controls::KeyboardKind::multiline;
    ic.contentInsets = QMargins(au(48), au(48), au(48), au(48));
    m_input = new controls::TextInputBox(ic);
    m_input->setObjectName(QStringLiteral("commentInput"));
    m_input->setMaximumHeight(au(1600));
    // The box may have no multi-line editor, so the pointer is tested before the wrapping and
    // scroll bar are set.
    if (QPlainTextEdit *edit = m_input->textEdit()) {
        // The comment wraps at the box; only the lines beyond ten scroll.
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->verticalScrollBar()->setStyleSheet(darkScrollBarStyle());
    }
    col->addWidget(m_input);
    col->addSpacing(au(96));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = accountButton(profileText("Cancel"), QColor(0x66, 0x66, 0x66), Qt::white, 400, 120, 32, 60);
    m_confirm = accountButton(profileText("Confirm"), accent::kTeal, Qt::black, 400, 120, 32, 60);
    buttons->addWidget(cancel);
    buttons->addSpacing(au(48));
    buttons->addWidget(m_confirm);
    col->addLayout(buttons);
    if (!m_config.close) m_config.close = [] { controls::DialogLayer::instance().dismiss(kCommentEditDialogTag); };
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_config.close(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
}

QCoro::Task<void> CommentEditDialog::confirm() {
    CloudPresetActions *actions = m_config.actions ? m_config.actions : appPresetActions();
    if (!actions) co_return;
    // The comment is stored on success before the dialog closes; the profile takes it from there.
    auto saved = m_config.saved;
    // The callbacks are copied out of the config, so the success handler doesn't need the dialog
    // to exist when it runs.
    auto close = m_config.close;
    // Unlike the name, the comment is passed on untrimmed, so leading and trailing blanks or line
    // breaks reach the action as typed.
    auto running = actions->confirmCommentEdit(m_input->text(), [saved, close] {
        if (saved) saved();
        if (close) close();
    });
    co_await running;
}

// Connects the dialog to the model: the present name goes in as the initial text, and the
// confirmed one comes back through saveName. The model may go away while the dialog is open, hence
// the guard.
void openNameEditor(ProfileEditModel &model) {
    QPointer<ProfileEditModel> guard(&model);
    NameEditDialog::Config c;
    c.title = profileText("Name");
    c.hint = profileText("Enter a name of 4 to 16 characters");
    c.initialText = model.nameText().value_or(QString());
    c.save = [guard](QString name) -> QCoro::Task<bool> {
        // A missing model counts as a failed save. The inner lambda is the coroutine and captures
        // nothing, so its frame doesn't refer back to a closure that is destroyed at the end of
        // this statement.
        if (!guard) return []() -> QCoro::Task<bool> { co_return false; }();
        return guard->saveName(std::move(name));
    };
    controls::DialogOptions options;
    options.tag = kNameEditDialogTag;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 140);
    options.closeOnMaskTap = true;
    auto future = controls::DialogLayer::instance().showCustom(new NameEditDialog(c), options);
    (void)future;
}

void openCommentEditor(ProfileEditModel &model) {
    QPointer<ProfileEditModel> guard(&model);
    CommentEditDialog::Config c;
    c.initialText = model.commentText().value_or(QString());
    // There is no save handler here as there is for the name: the action stores the comment, and
    // this step then has the model read it from the record.
    c.saved = [guard] {
        if (guard) guard->takeCommentFromRecord();
    };
    controls::DialogOptions options;
    options.tag = kCommentEditDialogTag;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 140);
    options.closeOnMaskTap = true;
    auto future = controls::DialogLayer::instance().showCustom(new CommentEditDialog(c), options);
    (void)future;
}

// ---------------------------------------------------------------- joining the app

namespace {

// The route gives both the title and the object name, so this page can be found under the same
// name as the real one. Any route other than the profile's gets the security title.
QWidget *signedOutPage(const QString &route) {
    // Without the account holder there is nothing to show; the page says so and can be left.
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->addStretch(1);
    auto *l = accountLabel(profileText("Please log in first"), Qt::white, 52, true);
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    col->addStretch(1);
    controls::TitledPageConfig c;
    c.body = body;
    c.title = route == kProfileRoute ? profileText("Profile") : QStringLiteral("Account Security");
    c.showBack = true;
    c.backgroundColor = kPageDark;
    auto *page = new controls::TitledPage(c);
    page->setObjectName(route);
    return page;
}

// Initialising this constant runs the registrations during static initialisation. The builders
// look up the account model when a page or dialog is opened, because the app's services needn't
// exist yet at that early point.
const bool registered = [] {
    frame::setRootPageBuilder(kProfileRoute, [](const frame::RouteState &) -> QWidget * {
        CloudAccountModel *account = appAccountModel();
        return account ? newProfilePage(*account) : signedOutPage(kProfileRoute);
    });
    frame::setRootPageBuilder(kAccountSecurityRoute, [](const frame::RouteState &) -> QWidget * {
        CloudAccountModel *account = appAccountModel();
        return account ? newAccountSecurityPage(*account) : signedOutPage(kAccountSecurityRoute);
    });
    setCloudDialogBuilder(kEditUserDialogTag, []() -> QWidget * {
        CloudAccountModel *account = appAccountModel();
        // Unlike the two pages, the dialog has no signed-out form: without an account model the
        // builder returns null.
        if (!account) return nullptr;
        auto *model = new ProfileEditModel(*account);
        auto *panel = new QWidget;
        panel->setObjectName(QStringLiteral("editUserDialog"));
        stylePanel(panel);
        panel->setFixedWidth(au(2000));
        auto *col = new QVBoxLayout(panel);
        // The side margins are zero because ProfileContent brings its own, and the header row sets
        // its margins separately.
        col->setContentsMargins(0, au(48), 0, 0);
        col->setSpacing(0);
        auto *head = new QHBoxLayout;
        head->setContentsMargins(au(120), 0, au(40), 0);
        head->addWidget(accountLabel(profileText("Profile"), Qt::white, 64, true));
        head->addStretch(1);
        // The security page is a page of the app: the dialog makes way for it.
        head->addWidget(securityAction([] {
            controls::DialogLayer::instance().dismiss(kEditUserDialogTag);
            openAccountSecurityPage();
        }));
        col->addLayout(head);
        auto *content = new ProfileContent(*model);
        // As on the page, the content owns the model, so closing the dialog discards the model
        // along with an avatar picked but not saved.
        model->setParent(content);
        col->addWidget(content);
        return panel;
    });
    return true;
}();

} // namespace

} // namespace zyvo::cloud
