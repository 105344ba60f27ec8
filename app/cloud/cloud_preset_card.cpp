/*
 * Shows one shared preset as a card and turns clicks on it into calls of the action callbacks held
 * in the card's config. The record, its date text and its tag list are taken in together;
 * rebuild() then throws away the whole body widget and makes a new one from them, so a change in
 * the record shows up only after a rebuild. The download registry's change signal feeds
 * updateDownloadState(), which picks up the task for the preset's file key, and that task is
 * handed to the tap, import and send callbacks. Taps on the counters run as coroutines that may
 * outlive the card, so they hold a guarded pointer to it and ask for a queued rebuild when they
 * finish.
 */
#include "app/cloud/cloud_preset_card.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/cloud_device_hooks.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/http_client_core.h"
#include "app/controls/assets.h"
#include "app/controls/image_view.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/frame/paths.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::cloud {

namespace {

const QColor kGrey999(0x99, 0x99, 0x99);
const QColor kGrey666(0x66, 0x66, 0x66);
const QColor kPink(0xFD, 0x83, 0xAC);
const QColor kTeal(0x44, 0xD5, 0xB4);

// Works on its own copy of the colour, so shared constants such as kTeal keep their full opacity.
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

// A round picture of the author.
class AvatarView : public QWidget {
public:
    AvatarView(const QString &address, int size, QWidget *parent) : QWidget(parent), m_size(size) {
        setFixedSize(size, size);
        controls::ImageViewConfig config;
        config.source = address;
        config.width = size;
        config.height = size;
        // Half the side as corner radius turns the square picture into a circle: a 40 px avatar
        // gets a radius of 20.
        config.borderRadius = size / 2.0;
        // The size is captured by value, so the callback does not depend on the constructor's
        // locals still being alive when it runs.
        config.fallback = [size] {
            auto *l = new QLabel;
            l->setPixmap(controls::assetPixmap(QStringLiteral("assets/login/head_portrait.png"), QSize(size, size)));
            return l;
        };
        auto *image = new controls::ImageView(config, this);
        image->setGeometry(0, 0, size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withAlpha(Qt::white, 0.4), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(0.5, 0.5, m_size - 1, m_size - 1));
    }

private:
    int m_size;
};

// A tag chip: its text in the tag colour inside a rounded border of the same colour.
class TagChip : public QWidget {
public:
    // The chip measures its text once, here, and fixes its size. Text and font are not changed
    // afterwards, so paintEvent() can rely on the text fitting with 32 units of padding left and
    // right and 8 above and below.
    TagChip(const QString &text, const QColor &colour, QWidget *parent) : QWidget(parent), m_text(text), m_colour(colour) {
        m_font = font();
        // A font's pixel size must be above zero, so a very small screen scale is held at 1.
        m_font.setPixelSize(qMax(1, controls::sp(60)));
        const QFontMetrics fm(m_font);
        setFixedSize(fm.horizontalAdvance(m_text) + 2 * controls::wi(32), fm.height() + 2 * controls::wi(8));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_colour, 1));
        p.setBrush(Qt::NoBrush);
        // The corner radius may not exceed half the height; at that limit the chip's ends become
        // half circles.
        const double radius = std::min(controls::w(32), height() / 2.0);
        // A 1 px pen is centred on its path, so the half pixel inset keeps the whole stroke inside
        // the widget and on full pixels.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.setFont(m_font);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
    QFont m_font;
};

} // namespace

// Decides whether the connected device fits the preset, by looking for the preset's model code in
// the device name, then for the product name of that code. Both tests ignore case: a device called
// "Studio ab12" fits model "AB12". Without a device name or a model the answer is false.
bool canSendPresetToDevice(const CloudPreset &preset, const std::optional<QString> &deviceName,
                           const std::function<std::optional<QString>(const QString &)> &productName) {
    // An empty model has to be turned away here, because every string contains the empty string
    // and each device would match.
    if (!deviceName || !preset.model || preset.model->isEmpty()) return false;
    const QString device = deviceName->toUpper();
    if (device.contains(preset.model->toUpper())) return true;
    const std::optional<QString> product = productName ? productName(*preset.model) : std::nullopt;
    // The empty check has the same purpose for the product name; a missing lookup function or an
    // unknown code also ends in false.
    return product && !product->isEmpty() && device.contains(product->toUpper());
}

// The colours alternate by position: tags 0, 2 and 4 take the first, tags 1 and 3 the second.
// Callers pass the index in the full tag list, not the count of chips shown so far.
QColor presetTagColour(int index) { return index % 2 == 0 ? QColor(0xEE, 0xD9, 0xA8) : QColor(0xB5, 0xEE, 0xA8); }

// ---------------------------------------------------------------- icon button

CardIconButton::CardIconButton(const QString &asset, QSize size, QWidget *parent)
    : HoverFadeWidget(1.0, kFadeMs, 6, parent), m_asset(asset), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The icon is drawn at the fixed m_size whatever the asset, so a repaint is enough and the layout
// need not be told.
void CardIconButton::setAsset(const QString &asset) {
    m_asset = asset;
    update();
}

void CardIconButton::setTint(std::optional<QColor> tint) {
    m_tint = tint;
    update();
}

// The text widens the size hint, so the layout must be told through updateGeometry() as well as
// the widget repainted.
void CardIconButton::setText(const QString &text, const QColor &colour, int pixelSize, int gap) {
    m_text = text;
    m_textColour = colour;
    m_textSize = pixelSize;
    m_gap = gap;
    updateGeometry();
    update();
}

// Without text the button is as large as its icon. With text the width is icon, gap and text: 84 +
// 18 + 40 gives 142. The height is the taller of icon and text line. The font set up here must
// match the one in paintEvent(), or the text is cut off.
QSize CardIconButton::sizeHint() const {
    if (m_text.isEmpty()) return m_size;
    QFont f = font();
    f.setPixelSize(qMax(1, m_textSize));
    const QFontMetrics fm(f);
    return {m_size.width() + m_gap + fm.horizontalAdvance(m_text), std::max(m_size.height(), fm.height())};
}

// The press is tested first, since a pressed button is normally hovered too and would otherwise
// stay at 0.8.
double CardIconButton::targetOpacity() const {
    if (pressed()) return 0.6;
    if (hovered()) return 0.8;
    return 1.0;
}

void CardIconButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fade and the base opacity multiply: a base of 0.6 with the fade at 0.6 draws the button
    // at 0.36.
    p.setOpacity(currentOpacity() * m_base);
    QPixmap pm = controls::assetPixmap(m_asset, m_size);
    // SourceIn keeps the icon's shape and replaces its colours: the result has the tint's colour
    // and the product of both alphas. Painting detaches this pixmap from other copies sharing its
    // data, so they stay untinted. The inner painter ends with this block, before the pixmap is
    // drawn.
    if (m_tint && !pm.isNull()) {
        QPainter tp(&pm);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(pm.rect(), *m_tint);
    }
    // The text line may be taller than the icon, so the icon is centred vertically in the widget.
    const int top = (height() - m_size.height()) / 2;
    p.drawPixmap(QRect(QPoint(0, top), m_size), pm);
    if (!m_text.isEmpty()) {
        QFont f = font();
        f.setPixelSize(qMax(1, m_textSize));
        p.setFont(f);
        p.setPen(m_textColour);
        p.drawText(QRect(m_size.width() + m_gap, 0, width() - m_size.width() - m_gap, height()),
                   Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }
}

// ---------------------------------------------------------------- card

CloudPresetCard::CloudPresetCard(CloudPresetCardConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("cloudPresetCard"));
    setAttribute(Qt::WA_Hover);
    controls::ClickRegion::attach(this);
    // This comes first because updateDownloadState() and rebuild() dereference m_preset without a
    // check.
    takePreset(m_config.preset);
    if (m_config.registry) {
        m_registryConnection =
            connect(m_config.registry, &CloudDownloadRegistry::changed, this, [this] { updateDownloadState(); });
    }
    updateDownloadState();
    rebuild();
}

// Qt would cut the connection only in the QObject destructor, after this class's members are gone;
// cutting it here keeps a late registry signal from reaching them.
CloudPresetCard::~CloudPresetCard() { disconnect(m_registryConnection); }

// The one place m_preset is set. A null preset becomes an empty record, so m_preset is never null
// afterwards, and the derived date and tags always belong to the current record.
void CloudPresetCard::takePreset(const CloudPresetPtr &preset) {
    m_preset = preset ? preset : std::make_shared<CloudPreset>();
    m_date = presetDateText(m_preset->ctime);
    m_tags = presetTagList(*m_preset);
}

// Takes a new config for an existing card and rebuilds it only when something visible in it
// changed. The comparisons need the old preset and old config, so they come before the move and
// before takePreset().
void CloudPresetCard::setConfig(CloudPresetCardConfig config) {
    const CloudPresetPtr incoming = config.preset ? config.preset : std::make_shared<CloudPreset>();
    const bool presetDiffers = !sameCloudPresetFields(*incoming, *m_preset);
    const bool lookDiffers = config.selected != m_config.selected || config.ownList != m_config.ownList;
    // The signal must come from the registry that updateDownloadState() will read, so the
    // connection moves along with the registry; a null registry leaves the card unconnected.
    if (config.registry != m_config.registry) {
        disconnect(m_registryConnection);
        if (config.registry)
            m_registryConnection =
                connect(config.registry, &CloudDownloadRegistry::changed, this, [this] { updateDownloadState(); });
    }
    m_config = std::move(config);
    // An equal record held in another object is still taken (silently): the card acts on the list's copy.
    takePreset(incoming);
    // The task belonged to the previous preset. It has to be dropped before updateDownloadState(),
    // which returns at once while a task is held.
    if (presetDiffers) m_download.reset();
    updateDownloadState();
    // A changed record on a visible card counts in m_redraws; a hidden card, or a change of only
    // the selection or list kind, is rebuilt uncounted. New callbacks alone need no rebuild, as
    // they are read from m_config at the time of the tap.
    if (presetDiffers && isVisible()) redraw();
    else if (presetDiffers || lookDiffers) rebuild();
}

// Looks up the preset's file key among the registry's tasks and keeps the first task found. Once
// one is held, later registry signals return on the first line until setConfig() brings a
// different preset.
void CloudPresetCard::updateDownloadState() {
    if (m_download || !m_config.registry || !m_preset->presetFile) return;
    // The snapshot is held in a local so that the iterator taken from it stays valid.
    const auto tasks = m_config.registry->snapshot();
    const auto it = tasks.constFind(*m_preset->presetFile);
    if (it == tasks.constEnd()) return;
    m_download = *it;
    // Shown after the current frame, only while the card is on screen.
    QPointer<CloudPresetCard> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->isVisible()) self->redraw();
    }, Qt::QueuedConnection);
}

// The size only chooses between picture variants: 150 sets the first flag of pictureUrl(), 50 the
// second, and another value sets neither. A missing or empty key, or no library, gives an empty
// address.
QString CloudPresetCard::pictureAddress(const std::optional<QString> &key, int size) const {
    if (!key || key->isEmpty() || !m_config.library) return {};
    const QString base = m_config.library->core().cloudApiBase();
    return pictureUrl(base, *key, size == 150, size == 50).value_or(QString());
}

// The dashes stand for a missing name only; a name that is present but empty is shown as empty.
QString CloudPresetCard::nameText() const { return m_preset->name.value_or(QStringLiteral("--")); }
QString CloudPresetCard::authorText() const { return m_preset->userName.value_or(QString()); }
QString CloudPresetCard::descriptionText() const { return cleanDescriptionText(m_preset->describe.value_or(QString())); }

QStringList CloudPresetCard::chipTexts() const {
    QStringList out;
    for (const QString &tag : m_tags)
        if (!tag.trimmed().isEmpty()) out << tag.trimmed();
    return out;
}

// Blank tags are skipped but still use up their index, as in rebuild(). With the tags "a", " ",
// "b" the chips sit at 0 and 2 and both get the first colour. The list runs in step with
// chipTexts().
QList<QColor> CloudPresetCard::chipColours() const {
    QList<QColor> out;
    for (int i = 0; i < m_tags.size(); ++i)
        if (!m_tags[i].trimmed().isEmpty()) out << presetTagColour(i);
    return out;
}

// An absent count gives no value and rebuild() leaves the counter out, while a count of 0 is shown
// as "0".
std::optional<QString> CloudPresetCard::downloadCountText() const {
    if (!m_preset->downloadCount) return std::nullopt;
    return QString::number(*m_preset->downloadCount);
}

std::optional<QString> CloudPresetCard::likeCountText() const {
    if (!m_preset->likeCount) return std::nullopt;
    return QString::number(*m_preset->likeCount);
}

QString CloudPresetCard::likeIcon() const {
    return isPresetLiked(*m_preset) ? QStringLiteral("assets/cloud/praise_2.png") : QStringLiteral("assets/cloud/praise_1.png");
}

// The owner buttons need the own list, a signed-in user and a preset whose user id equals that
// user's. Two missing ids do not count as a match.
bool CloudPresetCard::showsOwnerButtons() const {
    if (!m_config.ownList || !m_config.library) return false;
    const auto uid = m_config.library->signedInUserId();
    return uid && m_preset->userId && *uid == *m_preset->userId;
}

bool CloudPresetCard::showsSendButton() const {
    return canSendPresetToDevice(*m_preset, connectedDeviceName(), productNameForCode);
}

// Falls back to the model code when no product name is known for it.
QString CloudPresetCard::sendButtonText() const {
    const QString model = m_preset->model.value_or(QString());
    const QString product = productNameForCode(model).value_or(model);
    return frame::l10nOf().text(QStringLiteral("Load into {0}"), product.toUpper());
}

// Hover and press replace the selected colour, and a press wins over hover. The selected grey
// shows only while the pointer is neither over the card nor pressing it.
QColor CloudPresetCard::backgroundColour() const {
    if (m_hovered && !m_pressed) return withAlpha(QColor(0x33, 0x33, 0x33), m_config.hoverOpacity);
    if (m_pressed) return withAlpha(QColor(0x22, 0x22, 0x22), m_config.pressedOpacity);
    return m_config.selected ? QColor(0x33, 0x33, 0x33) : QColor(0x22, 0x22, 0x22);
}

// Rebuilds at once, which deletes the card's buttons. Code that may be running inside a button's
// own click handler uses scheduleRedraw() instead.
void CloudPresetCard::redraw() {
    ++m_redraws;
    rebuild();
}

// Puts the rebuild off to the event loop, so the button whose tap led here is not deleted while
// its handler is still on the stack. Requests made before it runs share one rebuild: two calls
// raise m_redraws by 2 but rebuild once.
void CloudPresetCard::scheduleRedraw() {
    ++m_redraws;
    if (m_redrawQueued) return;
    m_redrawQueued = true;
    QPointer<CloudPresetCard> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (!self) return;
        // Cleared before the rebuild, so that a request arriving from now on queues a new one.
        self->m_redrawQueued = false;
        self->rebuild();
    }, Qt::QueuedConnection);
}

// Replaces the whole content of the card. Pointers to child widgets from before the call are
// dangling after it; the outer layout is made once and kept.
void CloudPresetCard::rebuild() {
    // Deleting the old body also takes it out of the outer layout and destroys the labels and
    // buttons in it.
    if (m_body) delete m_body.data();
    if (!layout()) {
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
    }
    const int height = controls::wi(210);
    auto *body = new QWidget(this);
    body->setAttribute(Qt::WA_TranslucentBackground);
    m_body = body;
    layout()->addWidget(body);

    auto *row = new QHBoxLayout(body);
    // The top and bottom margins come off the picture's side: at a scale of 1 it is 210 - 2 * 20 =
    // 170.
    row->setContentsMargins(controls::wi(32), controls::wi(20), controls::wi(32), controls::wi(20));
    row->setSpacing(0);

    // Picture: the preset's thumbnail filling the card's height, with the cloud placeholder.
    const int pictureSize = height - 2 * controls::wi(20);
    controls::ImageViewConfig picture;
    picture.source = pictureAddress(m_preset->picture, 150);
    picture.width = pictureSize;
    picture.height = pictureSize;
    picture.borderRadius = controls::w(16);
    picture.fallback = [pictureSize] {
        auto *l = new QLabel;
        l->setPixmap(controls::assetPixmap(
            frame::cloudPackageAssetPath(QStringLiteral("plugins/zyvo_cloud/assets/cloud/cloud_head_portrait_1.png")),
            QSize(pictureSize, pictureSize)));
        return l;
    };
    auto *image = new controls::ImageView(picture, body);
    image->setObjectName(QStringLiteral("presetPicture"));
    image->setFixedSize(pictureSize, pictureSize);
    row->addWidget(image);
    row->addSpacing(controls::wi(60));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    // Head row: name, then the author and the date.
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    auto *name = controls::scaledLabel(nameText(), Qt::white, 54, true, body);
    name->setObjectName(QStringLiteral("presetName"));
    // With an ignored size hint and a minimum width of 1 the name takes the space that is left, so
    // a long name cannot widen the card or push out the author and date.
    name->setMinimumWidth(1);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(name, 1);
    head->addSpacing(controls::wi(8));
    // Without an avatar key its spacing is dropped too. An empty key still makes the view, with an
    // empty address.
    if (m_preset->userAvatar) {
        head->addWidget(new AvatarView(pictureAddress(m_preset->userAvatar, 50), controls::wi(40), body));
        head->addSpacing(controls::wi(8));
    }
    auto *author = controls::scaledLabel(authorText(), kGrey999, 30, false, body);
    author->setObjectName(QStringLiteral("presetAuthor"));
    head->addWidget(author);
    head->addSpacing(controls::wi(8));
    head->addWidget(controls::scaledLabel(QStringLiteral("|"), withAlpha(kGrey999, 0.5), 30, false, body));
    head->addSpacing(controls::wi(8));
    auto *date = controls::scaledLabel(m_date, kGrey999, 30, false, body);
    date->setObjectName(QStringLiteral("presetDate"));
    head->addWidget(date);
    column->addLayout(head);
    column->addStretch(1);

    auto *description = controls::scaledLabel(descriptionText(), kGrey666, 32, false, body);
    description->setObjectName(QStringLiteral("presetDescription"));
    // As with the name, a long description must not set the card's minimum width.
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(description);
    column->addStretch(1);

    // Bottom row: the chips on the left (one chip high), the owner and device buttons on the right.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    auto *chips = new QWidget(body);
    chips->setObjectName(QStringLiteral("presetChips"));
    // One chip high; what does not fit the width is cut off, never pushing the buttons away.
    QFont chipFont = font();
    // Font size and padding repeat the figures in TagChip and have to change together with them.
    chipFont.setPixelSize(qMax(1, controls::sp(60)));
    const int chipHeight = QFontMetrics(chipFont).height() + 2 * controls::wi(8);
    // The counters share this strip, so it is at least as high as their 84 unit icons even when
    // the chips are lower.
    chips->setFixedHeight(std::max(chipHeight, controls::wi(84)));
    chips->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(0);
    for (int i = 0; i < m_tags.size(); ++i) {
        const QString text = m_tags[i].trimmed();
        if (text.isEmpty()) continue;
        chipRow->addWidget(new TagChip(text, presetTagColour(i), chips));
        chipRow->addSpacing(controls::wi(20));
    }
    // Each chip is already followed by 20 units, so the counters start 20 + 34 = 54 units after
    // the last one.
    if (!m_tags.isEmpty()) chipRow->addSpacing(controls::wi(34));
    const QSize counterIcon(controls::wi(84), controls::wi(84));
    QPointer<CloudPresetCard> self(this);
    if (auto count = downloadCountText()) {
        auto *download = new CardIconButton(QStringLiteral("assets/cloud/icon_cloud_import.png"), counterIcon, chips);
        download->setObjectName(QStringLiteral("downloadCounter"));
        download->setTint(withAlpha(kPink, 0.8));
        download->setText(*count, withAlpha(kPink, 0.8), controls::sp(72), controls::wi(18));
        // The returned task is dropped here; a QCoro coroutine keeps running without it, so the
        // handler returns at the first suspension and the import goes on by itself.
        download->onTap = [self] {
            if (self) self->tapDownloadCounter();
        };
        chipRow->addWidget(download);
    }
    if (auto count = likeCountText()) {
        chipRow->addSpacing(controls::wi(40));
        auto *like = new CardIconButton(likeIcon(), counterIcon, chips);
        like->setObjectName(QStringLiteral("likeCounter"));
        like->setText(*count, withAlpha(Qt::white, 0.3), controls::sp(72), controls::wi(18));
        like->onTap = [self] {
            if (self) self->tapLikeCounter();
        };
        chipRow->addWidget(like);
    }
    chipRow->addStretch(1);
    bottom->addWidget(chips, 1);

    if (showsOwnerButtons()) {
        auto *del = new CardIconButton(QStringLiteral("assets/cloud/icon_delete.png"),
                                       QSize(controls::wi(44), controls::wi(46)), body);
        del->setObjectName(QStringLiteral("deleteButton"));
        del->onTap = [self] {
            if (self) self->tapDelete();
        };
        bottom->addWidget(del);
        bottom->addSpacing(controls::wi(64));
        auto *edit = new CardIconButton(QStringLiteral("assets/cloud/edit_icon.png"),
                                        QSize(controls::wi(44), controls::wi(40)), body);
        edit->setObjectName(QStringLiteral("editButton"));
        edit->setBaseOpacity(0.6);
        edit->onTap = [self] {
            if (self) self->tapEdit();
        };
        bottom->addWidget(edit);
    }
    if (showsSendButton()) {
        bottom->addSpacing(controls::wi(64));
        auto *send = new controls::RoundedTextButton(sendButtonText(), body);
        send->setObjectName(QStringLiteral("sendButton"));
        controls::RoundedButtonStyle style;
        style.fill = kTeal;
        style.activeFill = withAlpha(kTeal, 0.4);
        style.overlayColour = withAlpha(kTeal, 0.4);
        send->setStyleRecord(style);
        // The label is fitted into the button: its size comes down until it fits the height and the
        // widest the button may be.
        const int buttonHeight = controls::wi(60), maxWidth = controls::wi(480), padding = controls::wi(20);
        int labelSize = controls::sp(60);
        // Lowers the size one step at a time until the label fits the height and the width. At a
        // scale of 1 the text may be at most 480 - 2 * 20 - 2 = 438 wide. The loop ends at 6 even
        // if the label is still too wide.
        for (; labelSize > 6; --labelSize) {
            const QFontMetrics fm(controls::TextStyle{QColor(), double(labelSize), 700}.font(font()));
            if (fm.height() <= buttonHeight && fm.horizontalAdvance(sendButtonText()) + 2 + 2 * padding <= maxWidth) break;
        }
        send->setLabelStyle(controls::TextStyle{QColor(0x22, 0x22, 0x22), double(labelSize), 700});
        send->setPadding(QMargins(padding, 0, padding, 0));
        send->setCornerRadius(controls::w(20));
        send->setFixedButtonHeight(controls::wi(60));
        // The upper bound equals maxWidth in the fitting loop; short labels are widened to 120
        // units.
        send->setFixedWidth(std::clamp(send->sizeHint().width(), controls::wi(120), controls::wi(480)));
        connect(send, &QAbstractButton::clicked, this, [self] {
            if (self) self->tapSend();
        });
        bottom->addWidget(send);
    }
    column->addLayout(bottom);
    // The box is 210 high unless the line heights of its texts need more.
    setFixedHeight(std::max(height, body->sizeHint().height()));
    // A child added to a card that is already on screen starts hidden, so the new body is shown
    // explicitly.
    body->show();
    update();
}

void CloudPresetCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundColour());
    const double r = controls::w(16);
    p.drawRoundedRect(QRectF(rect()), r, r);
}

void CloudPresetCard::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}

void CloudPresetCard::leaveEvent(QEvent *) {
    m_hovered = false;
    // Leaving also ends the press, so a release that follows does not count as a tap.
    m_pressed = false;
    update();
}

void CloudPresetCard::mousePressEvent(QMouseEvent *e) {
    if (e->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void CloudPresetCard::mouseReleaseEvent(QMouseEvent *e) {
    // A tap needs the press to have begun on the card and the release to lie inside it; dragging
    // out before letting go cancels it.
    const bool tap = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    update();
    if (tap) tapCard();
}

void CloudPresetCard::tapCard() {
    // The task is null until the registry has had one for this preset, so the callback must cope
    // with that.
    if (m_config.onTap) m_config.onTap(m_download);
}

// Imports the preset and counts a download only if the import succeeded. What is needed after the
// wait is copied into locals first, because the card may be deleted or given another preset
// meanwhile.
QCoro::Task<void> CloudPresetCard::tapDownloadCounter() {
    if (!m_config.actions.importPreset) co_return;
    QPointer<CloudPresetCard> self(this);
    CloudPresetPtr preset = m_preset;
    auto count = m_config.actions.countDownload;
    auto run = m_config.actions.importPreset(preset, m_download);
    const bool imported = co_await run;
    if (imported && count) {
        auto counting = count(preset);
        co_await counting;
    }
    // Runs after a failed import as well.
    if (self) self->scheduleRedraw();
}

QCoro::Task<void> CloudPresetCard::tapLikeCounter() {
    if (!m_config.actions.toggleLike) co_return;
    QPointer<CloudPresetCard> self(this);
    // The card does not change the like count or icon itself. The rebuild reads both from the
    // record again, so the callback must have updated the record before it reports success.
    auto run = m_config.actions.toggleLike(m_preset);
    const bool done = co_await run;
    if (done && self) self->scheduleRedraw();
}

// Nothing of the card is touched after the wait and the result is not used, so the card may be
// deleted while the request runs.
QCoro::Task<void> CloudPresetCard::tapDelete() {
    if (!m_config.actions.deletePreset) co_return;
    auto run = m_config.actions.deletePreset(m_preset);
    co_await run;
}

void CloudPresetCard::tapEdit() {
    if (m_config.actions.editPreset) m_config.actions.editPreset(m_preset);
}

// Follows the same pattern as tapDownloadCounter(): the record and the count callback are copied
// before the wait, and only a successful send is counted. It asks for no redraw, so a count
// changed by it appears at the next rebuild.
QCoro::Task<void> CloudPresetCard::tapSend() {
    if (!m_config.actions.sendPresetFile) co_return;
    CloudPresetPtr preset = m_preset;
    auto count = m_config.actions.countDownload;
    auto run = m_config.actions.sendPresetFile(preset, m_download);
    const bool sent = co_await run;
    if (sent && count) {
        auto counting = count(preset);
        co_await counting;
    }
}

} // namespace zyvo::cloud
