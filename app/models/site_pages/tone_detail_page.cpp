/*
 * Shows the selected tone as a tagged dialog: a fixed header with logo, title and close button
 * above a scrolling body. openToneDetail starts the selection, shows the dialog, waits for it to
 * close and then clears the selection. The dialog holds no copy of the tone; it reads the
 * ToneSiteState and listens to selectionChanged, on which rebuild compares a signature of the
 * shown data and replaces the whole body if it differs. buildHero and buildModels make the parts
 * of that body and, as they go, fill the chip labels, group headings and section kind that the
 * accessors report.
 */
#include "app/models/site_pages/tone_detail_page.h"
#include "app/controls/fitting_text.h"
#include "app/controls/interaction_wrappers.h"

#include "app/models/site_pages/live_children.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/view_helpers.h"
#include "app/frame/paths.h"
#include "app/models/site_pages/flow_layout.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::models::site {

namespace {

// Space the dialog may take its share of: the dialog layer's host when there is one, else the
// scaler's window size cut down to whole pixels.
QSize dialogArea() {
    if (QWidget *host = controls::DialogLayer::instance().host()) return host->size();
    const QSizeF w = controls::ScreenScaler::instance().windowSize();
    return QSize(int(w.width()), int(w.height()));
}

// The extent counts only for the vertical form, where it is the line's height; a horizontal line
// takes its width from the layout.
QWidget *divider(QWidget *parent, bool vertical = false, int extent = 0) {
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: #2E2E2E;"));
    if (vertical) line->setFixedSize(1, extent);
    else line->setFixedHeight(1);
    return line;
}

} // namespace

// ---- SiteLogo ----

SiteLogo::SiteLogo(int height, QWidget *parent) : QWidget(parent) {
    // Width follows from the height at 63:22, so a height of 34 gives 97.36, rounded to 97.
    setFixedSize(qRound(height * 63.0 / 22.0), height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SiteLogo::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A null pixmap means the picture could not be loaded; only then does painting go on to the
    // drawn mark below.
    const QPixmap picture(QStringLiteral(":/") + frame::cloudPackageAssetPath(QStringLiteral("assets/cloud/tone3000_icon.png")));
    if (!picture.isNull()) {
        p.drawPixmap(rect(), picture);
        return;
    }
    // Our own mark: a wave in the accent colour beside the site's name.
    const double h = height();
    // Four arcs, each 0.2 h wide, bend up and down in turn because the control point alternates
    // between 0.2 h and 0.8 h. At h = 50 they end at x = 10, 20, 30 and 40, which leaves a gap
    // before the name at 47.5.
    QPainterPath wave;
    wave.moveTo(0, h * 0.5);
    for (int i = 0; i < 4; ++i) wave.quadTo(h * (0.1 + i * 0.2), h * (i % 2 ? 0.8 : 0.2), h * (0.2 + i * 0.2), h * 0.5);
    p.setPen(QPen(kAccent, std::max(1.5, h * 0.1), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    const controls::TextStyle logo{Qt::white, h * 0.6, QFont::Black};
    const int room = int(width() - h * 0.95);
    // Both fallbacks keep the size at 1 or more, as QFont::setPixelSize needs a value above zero:
    // the upper limit for a very small logo, and the result when no fitting size is found.
    const int px = controls::fittingFontSize(QStringLiteral("TONE3000"), logo, room, 1, 2, std::max(1, int(h * 0.6))).value_or(1);
    QFont f;
    f.setWeight(QFont::Black);
    f.setPixelSize(px);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(h * 0.95, 0, width() - h * 0.95, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TONE3000"));
}

// The description below the hero's numbers: at most three lines, with its show-more link below. The wide
// page's link takes the hand cursor and fades between its texts; the narrow page's is the plain form.
static controls::ExpandableText *descriptionView(const QString &text, double scale, bool wide, QWidget *parent) {
    controls::ExpandableTextConfig config;
    config.text = text;
    config.style = controls::TextStyle{QColor(0xC8, 0xC8, 0xC8), double(textSize(25, scale)), 400};
    config.moreStyle = controls::TextStyle{kAccent, double(textSize(24, scale)), 600};
    config.moreLabel = siteText(QStringLiteral("Show more"));
    config.lessLabel = siteText(QStringLiteral("Show less"));
    config.trimLines = 3;
    config.link = wide ? controls::ExpandLink::below : controls::ExpandLink::belowPlain;
    config.linkGap = len(wide ? 2 : 6, scale);
    config.linkMarginBelow = wide ? 0 : len(6, scale);
    auto *view = new controls::ExpandableText(std::move(config), parent);
    // ToneDetailDialog::description() finds the view by this name, so the two must stay the same.
    view->setObjectName(QStringLiteral("description"));
    return view;
}

// ---- ToneDetailDialog ----

ToneDetailDialog::ToneDetailDialog(ToneSiteState &state, Layout layout, ModelRowActions actions, QWidget *parent)
    : TaggedDialogView(QString::fromLatin1(layout == Layout::wide ? kDetailTagWide : kDetailTagNarrow), parent),
      m_state(&state), m_layout(layout), m_actions(std::move(actions)) {
    // The defaults step in only when both of these actions are empty; a caller who sets just one
    // keeps their own set unchanged. The test reads the member because the parameter has already
    // been moved from.
    if (!m_actions.download && !m_actions.loadToDevice) m_actions = defaultModelRowActions(state);
    // The style sheet's #toneDetail selector matches this name, which keeps the background, border
    // and rounding off the child widgets.
    setObjectName(QStringLiteral("toneDetail"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#toneDetail { background: #141414; border: 1px solid #333333; border-radius: %1px; }"
                                 "QLabel { selection-background-color: rgba(68,213,180,0.35); }")
                      .arg(len(24)));
    // Measured once, here, and then fixed. For an area of 1000 by 800 the wide page is 740 by 704
    // at most, the narrow one 1000 by 720; the len() limits can only make the width smaller.
    const QSize area = dialogArea();
    if (layout == Layout::wide) {
        setFixedSize(std::min(int(area.width() * 0.74), len(1240)), int(area.height() * 0.88));
    } else {
        setFixedSize(std::min(len(1100), area.width()), int(area.height() * 0.9));
    }
    const double s = scale();
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(28, s), len(20, s), len(28, s), len(20, s));
    col->setSpacing(len(16, s));
    auto *header = new QHBoxLayout;
    header->setSpacing(len(18, s));
    header->addWidget(new SiteLogo(len(layout == Layout::wide ? 34 : 48), this));
    m_title = new ElidedLabel(QString(), siteFont(32, s, 700), Qt::white, 1, this);
    m_title->setObjectName(QStringLiteral("detailTitle"));
    header->addWidget(m_title, 1);
    // The close button's callback captures a copy of the tag instead of the dialog, so it needs no
    // pointer back to it.
    const QString tag = this->tag();
    header->addWidget(new SiteIconButton(SiteIcon::close, [tag] { controls::dismissDialog(tag); }, siteText(QStringLiteral("Close")), 64, s, this));
    col->addLayout(header);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    controls::installDesktopDragScroll(m_scroll);
    controls::installStyledScrollbar(m_scroll->verticalScrollBar());
    col->addWidget(m_scroll, 1);
    // With this as context object, Qt drops the connection when the dialog is destroyed. The
    // direct call that follows draws whatever is already selected, since a signal sent before this
    // point was not heard.
    connect(&state, &ToneSiteState::selectionChanged, this, [this] { rebuild(); });
    rebuild();
}

void ToneDetailDialog::close() { controls::dismissDialog(tag()); }

QString ToneDetailDialog::headerTitle() const { return m_title->text(); }
QStringList ToneDetailDialog::chipLabels() const { return m_chips; }
QStringList ToneDetailDialog::groupHeadings() const { return m_headings; }
QString ToneDetailDialog::modelsSectionKind() const { return m_sectionKind; }

// Searches the current body only, so the pointers are good until the next rebuild replaces it;
// don't keep them across a selection change.
QList<ModelRow *> ToneDetailDialog::rows() const {
    return m_scroll->widget() ? m_scroll->widget()->findChildren<ModelRow *>() : QList<ModelRow *>();
}

ErrorBanner *ToneDetailDialog::errorBanner() const {
    return m_scroll->widget() ? m_scroll->widget()->findChild<ErrorBanner *>() : nullptr;
}

controls::ExpandableText *ToneDetailDialog::description() const {
    return m_scroll->widget() ? m_scroll->widget()->findChild<controls::ExpandableText *>(QStringLiteral("description")) : nullptr;
}

// Condenses what decides a rebuild into one string; a value whose change alone must refresh the
// page has to be part of it. A missing state and a missing selection both give "none". The control
// character between the fields keeps neighbours apart, so "ab" and "c" differ from "a" and "bc".
// No error reads as "~", which an empty error text does not.
QString ToneDetailDialog::signature() const {
    if (!m_state || !m_state->selectedTone()) return QStringLiteral("none");
    const ToneSummary &t = *m_state->selectedTone();
    QStringList keys;
    for (const ToneModel &m : t.models) keys << m.modelKey();
    return QStringList{QString::number(t.id), t.title, t.description, QString::number(t.downloadsCount),
                       QString::number(t.favoritesCount), QString::number(t.modelsCount), keys.join(QLatin1Char(',')),
                       m_state->detailLoading() ? QStringLiteral("L") : QStringLiteral("-"),
                       m_state->detailErrorText().value_or(QStringLiteral("~"))}
        .join(QChar(0x1F));
}

void ToneDetailDialog::rebuild() {
    const QString sig = signature();
    // An equal signature leaves the widgets alone, so repeated signals don't collapse an opened
    // description or recreate the rows. The check for a body lets the first call through.
    if (sig == m_signature && m_scroll->widget()) return;
    m_signature = sig;
    // Read before the swap, because the bar's range follows the content and the old position would
    // be lost with it.
    const int scrollAt = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    m_chips.clear();
    m_headings.clear();
    // Stays "none" when no tone is selected, and when buildModels returns nothing because the
    // error banner stands alone.
    m_sectionKind = QStringLiteral("none");
    // Has no parent while it is being filled; m_scroll->setWidget takes ownership at the end.
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, len(8), 0);
    const double s = scale();
    col->setSpacing(len(24, s));
    if (m_state && m_state->selectedTone()) {
        // A copy, so that the hero and the model list are built from one and the same state of the
        // tone.
        const ToneSummary tone = *m_state->selectedTone();
        m_title->setText(tone.title);
        col->addWidget(buildHero(tone));
        if (m_state->detailErrorText()) {
            // The banner's callback may run after the state is gone, hence the guarded pointer.
            // Destroying the returned task at the end of the callback does not stop the load, as a
            // QCoro task runs on by itself.
            QPointer<ToneSiteState> state = m_state;
            col->addWidget(new ErrorBanner(*m_state->detailErrorText(), [state] {
                if (state) auto run = state->loadSelectedToneDetails();
            }, s));
        }
        if (QWidget *models = buildModels(tone)) col->addWidget(models);
    }
    col->addStretch(1);
    if (!m_state || !m_state->selectedTone()) {
        // The header keeps the page's own title while nothing is selected.
        m_title->setText(siteText(QStringLiteral("Tone details")));
    }
    m_title->update();
    // takeWidget must come before setWidget, which would otherwise delete the old body on the
    // spot, possibly while a button inside it is still handling the click that led here. On the
    // first build there is no old body and takeWidget returns null.
    retireWidget(m_scroll->takeWidget());
    m_scroll->setWidget(content);
    // QScrollBar limits the value to its range, so a body that has become shorter shows its end.
    m_scroll->verticalScrollBar()->setValue(scrollAt);
}

// Picture on the left, text column on the right, tag sections across the full width below. It
// appends to m_chips, so rebuild has to clear that list first. The result has no parent until the
// caller puts it in a layout.
QWidget *ToneDetailDialog::buildHero(const ToneSummary &tone) {
    const double s = scale();
    const bool wide = m_layout == Layout::wide;
    auto *hero = new QWidget;
    auto *outer = new QVBoxLayout(hero);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(len(22, s));
    auto *row = new QHBoxLayout;
    row->setSpacing(len(32, s));
    outer->addLayout(row);
    const int side = len(wide ? 360 : 480);
    row->addWidget(new ToneThumbnail(tonePicture(tone), 120, side, len(24)), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(len(16, s));
    row->addLayout(col, 1);

    auto *chips = new QWidget(hero);
    auto *flow = new FlowLayout(len(10, s), len(10, s), chips);
    // Records each label as its chip is made, which keeps chipLabels() in step with the chips on
    // screen and in their order.
    auto chip = [&](const QString &label, SiteIcon icon, bool highlighted) {
        m_chips << label;
        flow->addWidget(new InfoChip(label, icon, highlighted, s, chips));
    };
    chip(gearLabel(tone.gear), gearIcon(tone.gear), false);
    // Gear and format chips are there for every tone, with "Other" standing in for a missing
    // format. The ones after them appear only when they have something to say: a count of 3 gives
    // "3 × A2", a count of 0 no chip.
    chip(tone.format ? label(*tone.format) : QStringLiteral("Other"), SiteIcon::document, false);
    if (tone.a2ModelsCount >= 1) chip(QString::number(tone.a2ModelsCount) + QStringLiteral(" × A2"), SiteIcon::none, true);
    if (tone.irsCount > 0) chip(QString::number(tone.irsCount) + QStringLiteral(" × IR"), SiteIcon::none, false);
    if (tone.license && !tone.license->isEmpty()) chip(*tone.license, SiteIcon::shield, false);
    col->addWidget(chips);

    auto *title = new ElidedLabel(tone.title, siteFont(40, s, 700), Qt::white, 2, hero);
    title->setObjectName(QStringLiteral("heroTitle"));
    col->addWidget(title);

    auto *creatorRow = new QHBoxLayout;
    creatorRow->setSpacing(len(10, s));
    const QString creator = creatorDisplayName(tone);
    const QFont small = siteFont(24, s);
    // The avatar's size comes from the height of the name's font plus a margin, so the two scale
    // together; a font height of 30 and a margin of 10 give a 40 pixel circle.
    creatorRow->addWidget(new CreatorAvatar(creator, tone.creator ? tone.creator->avatarUrl : std::nullopt,
                                            QFontMetrics(small).height() + len(10, s), hero));
    auto *name = plainLabel(creator, small, kSecondary, hero);
    name->setObjectName(QStringLiteral("heroCreator"));
    creatorRow->addWidget(name);
    if (tone.creator && tone.creator->isVerified) {
        auto *mark = new SiteIconView(SiteIcon::checkBadge, QFontMetrics(small).height(), kAccent, hero);
        mark->setObjectName(QStringLiteral("verified"));
        creatorRow->addWidget(mark);
    }
    creatorRow->addWidget(plainLabel(QStringLiteral("·"), small, kSecondary, hero));
    auto *date = plainLabel(formatShortDate(toneShownDate(tone)), small, kSecondary, hero);
    date->setObjectName(QStringLiteral("heroDate"));
    creatorRow->addWidget(date);
    creatorRow->addStretch(1);
    col->addLayout(creatorRow);

    auto *stats = new QWidget(hero);
    auto *statsFlow = new FlowLayout(len(28, s), len(10, s), stats);
    statsFlow->addWidget(new MetaRow(SiteIcon::download, siteText(QStringLiteral("Downloads")), formatCount(tone.downloadsCount), s, stats));
    statsFlow->addWidget(new MetaRow(SiteIcon::heartOutline, siteText(QStringLiteral("favorites")), formatCount(tone.favoritesCount), s, stats));
    // Written out in full, unlike the two counts before it: 1500 downloads read "1.5k", 1500
    // models "1500".
    statsFlow->addWidget(new MetaRow(SiteIcon::layers, siteText(QStringLiteral("models")), QString::number(tone.modelsCount), s, stats));
    col->addWidget(stats);

    // The one-line form serves only to detect a text of nothing but white space. What is shown
    // keeps its inner line breaks and loses just the blanks at both ends.
    const QString desc = oneLineDescription(tone.description).isEmpty() ? QString() : tone.description.trimmed();
    if (!desc.isEmpty()) col->addWidget(descriptionView(desc, s, wide, hero));
    // Takes up the spare height when the picture is taller than the text, so the rows stay
    // together at the top.
    col->addStretch(1);

    if (wide) {
        // Reaches only labels that are already children of the hero, so it has to follow the rows
        // above; labels of the sections added further down are not changed by it.
        for (QLabel *l : hero->findChildren<QLabel *>()) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    QStringList tags = toneTagNames(tone);
    QStringList makes;
    for (const ToneTag &m : tone.makes) makes << m.name;
    // Without tags and makes the divider goes too. Both sections have stretch 1, so two share the
    // width equally and a single one gets all of it.
    if (!tags.isEmpty() || !makes.isEmpty()) {
        outer->addWidget(divider(hero));
        auto *sections = new QHBoxLayout;
        sections->setSpacing(len(40, s));
        if (!tags.isEmpty()) sections->addWidget(new ChipSection(siteText(QStringLiteral("TAGS")), tags, QStringLiteral("#"), SiteIcon::none, s, hero), 1);
        if (!makes.isEmpty()) sections->addWidget(new ChipSection(siteText(QStringLiteral("GEAR MODELS")), makes, QString(), SiteIcon::box, s, hero), 1);
        outer->addLayout(sections);
    }
    return hero;
}

// The order of the cases matters. Known models are shown even while details load or after an
// error; with none, a running load wins over an error text, an error alone gives null because the
// banner already tells it, and the empty message is left for a finished load without error.
QWidget *ToneDetailDialog::buildModels(const ToneSummary &tone) {
    const double s = scale();
    if (!tone.models.isEmpty()) {
        m_sectionKind = QStringLiteral("groups");
        auto *box = new QWidget;
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(len(24, s));
        for (const ModelGroup &g : groupModelsByKind(tone)) {
            const QString heading = siteText(QStringLiteral("{0} models"), g.label);
            m_headings << heading;
            auto *rowsBox = new QWidget;
            auto *rows = new QVBoxLayout(rowsBox);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            for (int i = 0; i < g.models.size(); ++i) {
                // Lines go between rows only: three models get two dividers, a single one none.
                if (i > 0) rows->addWidget(divider(rowsBox));
                rows->addWidget(new ModelRow(*m_state, g.models[i],
                                             m_layout == Layout::wide ? ModelRowLayout::wide : ModelRowLayout::narrow, m_actions, rowsBox));
            }
            // The pill counts the rows in this group, not the tone's modelsCount, which can differ
            // from the number of models at hand.
            col->addWidget(new SectionCard(heading, rowsBox, new CountPill(QString::number(g.models.size()), s), s));
        }
        return box;
    }
    if (!m_state->detailLoading() && m_state->detailErrorText()) return nullptr;
    if (!m_state->detailLoading()) {
        m_sectionKind = QStringLiteral("empty");
        return new StateMessageView(StateMessageConfig{siteText(QStringLiteral("No downloadable models")),
                                                       siteText(QStringLiteral("This tone has no published files yet.")),
                                                       SiteIcon::layersOutline, std::nullopt, {}, false, s});
    }
    m_sectionKind = QStringLiteral("loading");
    return new StateMessageView(StateMessageConfig{siteText(QStringLiteral("Loading models")),
                                                   siteText(QStringLiteral("Fetching the latest files for this tone.")),
                                                   SiteIcon::layers, std::nullopt, {}, true, s});
}

// The caller's task finishes only after the dialog has closed. The coroutine keeps just a
// reference to the state, which may be destroyed during the wait, so after it only the guarded
// pointer is used.
QCoro::Task<void> openToneDetail(ToneSiteState &state, ToneSummary tone, ToneDetailDialog::Layout layout, ModelRowActions actions) {
    QPointer<ToneSiteState> page(&state);
    // Started before the dialog is built, so that the constructor's first rebuild can already find
    // the selection. It is not awaited: the dialog opens while details may still be loading, and
    // later changes arrive through selectionChanged.
    auto selecting = state.selectTone(std::move(tone));
    auto *dialog = new ToneDetailDialog(state, layout, std::move(actions));
    controls::DialogOptions options;
    options.maskColour = QColor(0, 0, 0, 150);
    options.keepSingle = true;
    auto future = controls::showTaggedDialog(dialog, options);
    // The future is a local of the coroutine and so stays alive for as long as the wait on it
    // lasts.
    auto closed = controls::waitDialog(future);
    co_await closed;
    if (page) page->clearSelection();
}

} // namespace zyvo::models::site
