/*
 * Builds the controls for searching and browsing tones: the search field, the sort button with its
 * popup menu, the filter chips, the pager and the credit lines. User input goes out as calls on
 * ToneSiteState or, for sorting, through the callback given to SortButton. The chips and the pager
 * read the state once while they are built and don't follow it, so showing a new query or page
 * takes new widgets. The search field is different: it stays connected to the state's search field
 * controller, and text travels both ways. The chip and pager callbacks hold the state through
 * QPointer and do nothing once it is gone.
 */
#include "app/models/site_pages/site_filters.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/view_helpers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace zyvo::models::site {

namespace {

std::function<void()> &siteOpener() {
    // One opener is shared by the whole program and created on first use. While it is empty,
    // openToneSite() goes to the browser.
    static std::function<void()> opener;
    return opener;
}

// Used for both the menu height and the height of an item, so it has to match the number of sorts
// that allSorts() returns.
constexpr int kSortMenuItems = 5;

} // namespace

QString sortLabel(ToneSort sort) {
    switch (sort) {
    case ToneSort::bestMatch: return siteText(QStringLiteral("Best match"));
    case ToneSort::newest: return siteText(QStringLiteral("Newest"));
    case ToneSort::oldest: return siteText(QStringLiteral("Oldest"));
    case ToneSort::trending: return siteText(QStringLiteral("Trending"));
    case ToneSort::downloadsAllTime: return siteText(QStringLiteral("Most Downloaded"));
    }
    // Reached only by a value outside the enumerators handled above. Having no default case lets
    // the compiler warn when a new sort has no label.
    return QString();
}

void openToneSite() {
    if (siteOpener()) siteOpener()();
    else ToneSiteClient::instance().openSiteInBrowser();
}

// Passing an empty function brings back the browser.
void setToneSiteOpener(std::function<void()> opener) { siteOpener() = std::move(opener); }

QString toneSiteDomain() {
    const QString host = QUrl(toneSiteWebAddress()).host();
    // mid(4) drops exactly the four characters of the prefix. QUrl gives the host in lower case,
    // so a case-sensitive test is enough. An address without a host gives an empty string.
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}

// ---- ToneSearchField ----

ToneSearchField::ToneSearchField(ToneSiteState &state, double scale, QWidget *parent) : QWidget(parent), m_state(&state) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(len(22, scale), len(6, scale), len(10, scale), len(6, scale));
    row->setSpacing(len(12, scale));
    row->addWidget(new SiteIconView(SiteIcon::search, len(32, scale), kSecondary, this));
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(siteFont(26, scale));
    m_edit->setPlaceholderText(siteText(QStringLiteral("Search tones, creators, tags…")));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; selection-background-color: rgba(68,213,180,0.35); }"));
    m_edit->setText(state.searchField()->text());
    // The focus belongs to the inner edit, but the border is painted by this widget, so focus
    // events are watched from here.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    QPointer<ToneSearchField> self(this);
    m_clear = new SiteIconButton(SiteIcon::close, [self] { if (self) self->pressClear(); }, siteText(QStringLiteral("Clear")), 48, scale, this);
    m_clearSpace = new QWidget(this);
    m_clearSpace->setFixedSize(m_clear->size());
    row->addWidget(m_clear);
    row->addWidget(m_clearSpace);
    setFixedHeight(len(80, scale));
    // textEdited fires for the user's typing and not for setText(), so text arriving from the
    // state isn't reported back to it as a new search.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_state) return;
        m_state->searchField()->setText(text);
        m_state->onSearchTextChanged(text);
        syncClear();
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_state) m_state->submitSearchText(m_edit->text());
    });
    connect(state.searchField(), &SearchFieldController::textChanged, this, [this](const QString &text) {
        // setText() moves the cursor to the end. Without this comparison, typing in the middle of
        // a word could throw the cursor to the end when the controller echoes the text.
        if (m_edit->text() != text) m_edit->setText(text);
        syncClear();
    });
    syncClear();
}

// isHidden() reflects the flag set by syncClear() even before the window is shown, when
// isVisible() would still be false.
bool ToneSearchField::showsClearButton() const { return !m_clear->isHidden(); }

void ToneSearchField::pressClear() {
    // The edit isn't emptied here. It follows when the controller reports the changed text.
    if (m_state && showsClearButton()) m_state->clearSearchText();
}

void ToneSearchField::syncClear() {
    const bool show = !m_edit->text().isEmpty();
    m_clear->setVisible(show);
    m_clearSpace->setVisible(!show);
}

bool ToneSearchField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Only takes note of the focus. The event still goes on to the edit through the base class
        // result.
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void ToneSearchField::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_focused ? kAccent : kBorder, 1));
    p.setBrush(QColor(0x1C, 0x1C, 0x1C));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The divisor is the one SortButton::radius() uses, so the two controls look alike side by
    // side. At a height of 80 the inset rectangle is 79 high and the radius about 30.4.
    p.drawRoundedRect(r, r.height() / 2.6, r.height() / 2.6);
}

// ---- SortButton and its menu ----

bool sortMenuOpensUpwards(double buttonTop, double buttonHeight, double windowHeight, double itemHeight) {
    // Upwards needs both too little room below and more room above; on a tie the menu opens
    // downwards. With top 700, button height 80, window 1000 and items of 100, below is 220, less
    // than 500, and above is 700, so it opens upwards. With top 100, below is 820 and it opens
    // downwards.
    const double below = windowHeight - buttonTop - buttonHeight;
    const double above = buttonTop;
    return below < kSortMenuItems * itemHeight && above > below;
}

SortButton::SortButton(ToneSort current, bool enabled, std::function<void(ToneSort)> onChange, double scale, QWidget *parent)
    : HoverFillWidget(parent), m_current(current), m_enabled(enabled), m_onChange(std::move(onChange)), m_scale(scale) {
    setFont(siteFont(26, scale, 600));
    setFixedHeight(len(80, scale));
    setMinimumWidth(len(300, scale));
    if (m_enabled) controls::ClickRegion::attach(this);
}

QColor SortButton::targetFill() const {
    return (m_enabled && (isHovered() || isPressedDown())) ? QColor(0x2A, 0x2A, 0x2A) : QColor(0x1C, 0x1C, 0x1C);
}

double SortButton::radius() const { return height() / 2.6; }

void SortButton::paintEvent(QPaintEvent *e) {
    // The base class paints the fill and border first; text, divider and arrow go on top of them.
    HoverFillWidget::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int arrow = len(40, m_scale);
    // The arrow's box is taken off the text width, so a long sort name is elided before it reaches
    // the divider.
    const int arrowBox = arrow + len(36, m_scale);
    p.setFont(font());
    p.setPen(m_enabled ? QColor(Qt::white) : kMuted);
    const QRect textBox(len(16, m_scale), 0, width() - arrowBox - len(16, m_scale), height());
    p.drawText(textBox, Qt::AlignCenter, QFontMetrics(font()).elidedText(sortLabel(m_current), Qt::ElideRight, textBox.width()));
    p.setPen(QPen(kBorder, 1));
    p.drawLine(QPointF(width() - arrowBox, height() * 0.25), QPointF(width() - arrowBox, height() * 0.75));
    paintSiteIcon(p, SiteIcon::dropDown, QRectF(width() - arrowBox + (arrowBox - arrow) / 2.0, (height() - arrow) / 2.0, arrow, arrow),
                  m_enabled ? kSecondary : kMuted);
}

void SortButton::tapped() {
    if (!m_enabled) return;
    const double itemHeight = len(controls::pickAdaptiveSize(128, 188, 188), m_scale);
    QWidget *host = controls::DialogLayer::instance().host();
    const double windowHeight = host ? host->height() : window()->height();
    // Gives the button's position inside the host by mapping both to the host's window and
    // subtracting: a button at y 300 and a host at y 50 give 250. mapTo() requires an ancestor, so
    // the button must lie in the same window as the host. Without a host its own window serves as
    // the frame.
    const QPoint top = host ? mapTo(host->window(), QPoint(0, 0)) - host->mapTo(host->window(), QPoint(0, 0)) : mapTo(window(), QPoint(0, 0));
    const bool up = sortMenuOpensUpwards(top.y(), height(), windowHeight, itemHeight);
    // The 10 is the gap between button and menu, and the anchor function below uses the same
    // distance.
    const double room = (up ? top.y() : windowHeight - top.y() - height()) - 10;
    // Keeps the height between one item and the full list. With items of 100, room for 210 gives a
    // menu of 210, whose items SortMenu makes smaller, while room for 30 still gives 100.
    const int menuHeight = int(std::clamp(room, itemHeight, itemHeight * kSortMenuItems));
    QPointer<SortButton> self(this);
    // Copied to locals so that the [=] lambda below captures plain values and not this. The button
    // itself is reached only through the guarded pointer.
    const int width = this->width();
    const ToneSort current = m_current;
    const double scale = m_scale;
    controls::AttachedPopupOptions options;
    options.tag = QString::fromLatin1(kSortMenuTag);
    options.alignment = up ? controls::Alignment{0, -1} : controls::Alignment{0, 1};
    options.animationMs = 150;
    controls::showAttachedPopup(
        this,
        [=](const controls::PopupTargetInfo &) -> QWidget * {
            return new SortMenu(current, width, menuHeight, int(itemHeight), [self](ToneSort s) { if (self) self->choose(s); }, scale);
        },
        [up](const QRectF &r) { return up ? QPointF(r.center().x(), r.top() - 10) : QPointF(r.center().x(), r.bottom() + 10); },
        options);
}

void SortButton::choose(ToneSort sort) {
    const bool changed = sort != m_current;
    // Closing the menu or running the callback may destroy this button, so what is needed
    // afterwards is copied to locals first.
    auto onChange = m_onChange;
    // The menu closes for any pick, including the sort already in use, which then causes no change
    // call. m_current isn't touched here.
    controls::dismissDialog(QString::fromLatin1(kSortMenuTag));
    if (changed && onChange) onChange(sort);
}

namespace {

// Declares no Q_OBJECT, so Qt can't look it up by its own type. SortMenu finds its items as
// HoverFillWidget and casts them.
class SortMenuItem : public HoverFillWidget {
public:
    SortMenuItem(QString label, bool current, std::function<void()> onTap, double scale, QWidget *parent)
        : HoverFillWidget(parent), m_label(std::move(label)), m_current(current), m_onTap(std::move(onTap)), m_scale(scale) {
        // The current sort is set heavier as well as coloured, and its fill stays the same under
        // the pointer.
        setFont(siteFont(26, scale, current ? 600 : 500));
        controls::ClickRegion::attach(this);
        setFocusPolicy(Qt::StrongFocus);
    }
    QString m_label;

protected:
    QColor targetFill() const override {
        if (m_current) return withAlpha(kAccent, 0.14);
        return (isHovered() || hasFocus()) ? withAlpha(Qt::white, 0.06) : QColor(Qt::transparent);
    }
    double radius() const override { return len(10, m_scale); }
    void tapped() override {
        if (m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent *e) override {
        HoverFillWidget::paintEvent(e);
        QPainter p(this);
        p.setFont(font());
        p.setPen(m_current ? kAccent : QColor(Qt::white));
        p.drawText(rect().adjusted(len(20, m_scale), 0, -len(20, m_scale), 0), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    bool m_current;
    std::function<void()> m_onTap;
    double m_scale;
};

} // namespace

SortMenu::SortMenu(ToneSort current, int width, int height, int itemHeight, std::function<void(ToneSort)> onPick, double scale,
                   QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sortMenu"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector limits the rule to the menu itself. Without it the background and border would
    // be handed down to the items.
    setStyleSheet(QStringLiteral("#sortMenu { background: #1E1E1E; border: 1px solid #333333; border-radius: %1px; }").arg(len(12, scale)));
    setFixedSize(width, height);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(len(6, scale), len(6, scale), len(6, scale), len(6, scale));
    col->setSpacing(0);
    for (ToneSort s : allSorts()) {
        auto *item = new SortMenuItem(sortLabel(s), s == current, [onPick, s] { if (onPick) onPick(s); }, scale, this);
        // Items shrink so that all of them fit between the margins, but never below one pixel.
        // With a height of 210 and margins of 12 in total each gets 198 / 5 = 39. Even a menu of
        // 500 with items of 100 comes to 488 / 5 = 97.
        item->setFixedHeight(std::max(1, std::min(itemHeight, (height - len(12, scale)) / kSortMenuItems)));
        col->addWidget(item);
    }
    col->addStretch(1);
}

QStringList SortMenu::itemLabels() const {
    QStringList out;
    // The cast holds only as long as SortMenuItem is the one kind of HoverFillWidget placed in the
    // menu.
    for (auto *child : findChildren<HoverFillWidget *>()) out << static_cast<SortMenuItem *>(child)->m_label;
    return out;
}

void SortMenu::pick(int index) {
    const auto items = findChildren<HoverFillWidget *>();
    if (index >= 0 && index < items.size()) {
        // Sends a real press and release so that the pick takes the same path as a click, through
        // HoverFillWidget to tapped(). The index follows the order of allSorts(), in which the
        // items were created; one out of range does nothing.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(items[index], &press);
        QCoreApplication::sendEvent(items[index], &release);
    }
}

// ---- FilterChip ----

FilterChip::FilterChip(QString label, bool selected, std::function<void()> onTap, double scale, QWidget *parent)
    : HoverFillWidget(parent), m_label(std::move(label)), m_selected(selected), m_onTap(std::move(onTap)), m_scale(scale) {
    // A selected chip is set heavier and so wider. The flag has to be known before the text is
    // measured.
    setFont(siteFont(24, scale, selected ? 600 : 500));
    const QFontMetrics fm(font());
    setFixedSize(fm.horizontalAdvance(m_label) + len(28, scale) * 2, fm.height() + len(14, scale) * 2);
    controls::ClickRegion::attach(this);
}

QColor FilterChip::targetFill() const {
    if (m_selected) return withAlpha(kAccent, 0.14);
    return (isHovered() || isPressedDown()) ? QColor(0x2A, 0x2A, 0x2A) : QColor(Qt::transparent);
}

QColor FilterChip::borderColour() const { return m_selected ? kAccent : kBorder; }

void FilterChip::tapped() {
    if (m_onTap) m_onTap();
}

void FilterChip::paintEvent(QPaintEvent *e) {
    HoverFillWidget::paintEvent(e);
    QPainter p(this);
    p.setFont(font());
    // The text colour switches at once on hover, while the fill behind it fades.
    p.setPen(m_selected ? kAccent : (isHovered() ? QColor(Qt::white) : kSecondary));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

QWidget *makeFilterChipRow(ToneSiteState &state, double scale, int gap, int dividerHeight, int archGap, QWidget *parent) {
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("filterChips"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(archGap);
    QPointer<ToneSiteState> page(&state);
    // Captures by reference because it runs only inside this function. The chip's own callback
    // outlives it and therefore copies the guarded pointer and the value.
    auto gearChip = [&](const QString &text, Gear g) {
        row->addWidget(new FilterChip(text, state.query().gear == g, [page, g] { if (page) page->setGear(g); }, scale, box));
    };
    gearChip(QStringLiteral("AMP+CAB"), Gear::ampCab);
    gearChip(QStringLiteral("AMP HEAD"), Gear::amp);
    // The row already puts archGap between neighbours, so only the difference is added. With gap
    // 24 and archGap 10 the spacer is 14, making 24 in all. A gap smaller than archGap adds
    // nothing.
    row->addSpacing(std::max(0, gap - archGap));
    auto *divider = new QWidget(box);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background: #333333;"));
    divider->setFixedSize(1, dividerHeight);
    row->addWidget(divider);
    row->addSpacing(std::max(0, gap - archGap));
    // Pairs the text on the chip with the value the query stores: the chip A2 selects "2". Only
    // Custom is translated.
    const QList<QPair<QString, QString>> archs = {{QStringLiteral("A2"), QStringLiteral("2")},
                                                  {QStringLiteral("A1"), QStringLiteral("1")},
                                                  {siteText(QStringLiteral("Custom")), QStringLiteral("custom")}};
    for (const auto &[text, value] : archs) {
        // A named copy, since lambdas can't capture structured bindings before C++20.
        const QString v = value;
        row->addWidget(new FilterChip(text, state.query().architecture == v, [page, v] { if (page) page->setArchitecture(v); }, scale, box));
    }
    row->addStretch(1);
    return box;
}

// ---- TonePager ----

TonePager::TonePager(ToneSiteState &state, double buttonSize, int gap, bool withLabel, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tonePager"));
    // At least one page, so the clamp on the next line gets a valid range. Without results the
    // pager shows page 1 of 1, and a page beyond the end is pulled back to the last one.
    const qint64 total = std::max<qint64>(state.results() ? state.results()->totalPages : 1, 1);
    const qint64 page = std::clamp<qint64>(state.results() ? state.results()->page : 1, 1, total);
    // While a load is running every button is built disabled, so no second page can be asked for
    // from here.
    const bool idle = !state.loading();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    if (withLabel) {
        // The spaces around the numbers belong to the translated pieces, so a translation has to
        // keep them.
        m_text = siteText(QStringLiteral("Page ")) + QString::number(page) + siteText(QStringLiteral(" of ")) + QString::number(total);
        row->addWidget(plainLabel(m_text, siteFont(24), kSecondary, this));
    }
    // With a label this pushes the buttons to the right edge. Without one, the second stretch at
    // the end centres them.
    row->addStretch(1);
    QPointer<ToneSiteState> st(&state);
    auto go = [st](qint64 p) {
        return [st, p] {
            if (st) st->goToPage(p);
        };
    };
    // On page 1 the callback is made for page 0, but it can't run: the button is disabled and
    // tapped() tests that flag.
    auto *prev = new PageNumberButton(std::nullopt, SiteIcon::chevronLeft, page >= 2 && idle, false, go(page - 1), buttonSize, this);
    prev->setObjectName(QStringLiteral("previousPage"));
    row->addWidget(prev);
    for (const PageEntry &e : state.pageWindow(ToneSiteState::kPageWindowWidth)) {
        // An empty entry stands for skipped pages and becomes an ellipsis label. Its object name
        // is how entryTexts() tells it from the page label.
        if (!e) {
            auto *gapLabel = plainLabel(QStringLiteral("…"), siteFont(26), kSecondary, this);
            gapLabel->setObjectName(QStringLiteral("pageGap"));
            row->addWidget(gapLabel);
            continue;
        }
        row->addWidget(new PageNumberButton(QString::number(*e), SiteIcon::none, idle, *e == page, go(*e), buttonSize, this));
    }
    auto *next = new PageNumberButton(std::nullopt, SiteIcon::chevronRight, page < total && idle, false, go(page + 1), buttonSize, this);
    next->setObjectName(QStringLiteral("nextPage"));
    row->addWidget(next);
    if (!withLabel) row->addStretch(1);
}

// Includes the previous and next buttons as well as the numbered ones.
QList<PageNumberButton *> TonePager::buttons() const { return findChildren<PageNumberButton *>(); }

QStringList TonePager::entryTexts() const {
    QStringList out;
    // Walks the layout because it holds buttons and gap labels in the order shown. Stretches have
    // no widget, and a cast of null gives null, so they drop out. The arrow buttons carry no label
    // and are left out too.
    auto *lay = layout();
    for (int i = 0; i < lay->count(); ++i) {
        QWidget *w = lay->itemAt(i)->widget();
        if (auto *b = qobject_cast<PageNumberButton *>(w)) {
            if (b->label()) out << *b->label();
        } else if (auto *l = qobject_cast<QLabel *>(w); l && l->objectName() == QLatin1String("pageGap")) {
            out << l->text();
        }
    }
    return out;
}

// ---- SiteAttribution ----

SiteAttribution::SiteAttribution(double scale, QWidget *parent) : QWidget(parent) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, len(14, scale), 0, 0);
    col->setSpacing(len(8, scale));
    auto *line = new QWidget(this);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: #2A2A2A;"));
    line->setFixedHeight(1);
    col->addWidget(line);
    auto *thanks = new QHBoxLayout;
    thanks->setSpacing(len(10, scale));
    thanks->addWidget(new SiteIconView(SiteIcon::heartFilled, len(28, scale), kAccent, this));
    thanks->addWidget(new ElidedLabel(
                          siteText(QStringLiteral("Tones, impulse responses and metadata are provided by TONE3000 and its creator community. Thank you, TONE3000.")),
                          siteFont(22, scale), QColor(0xBB, 0xBB, 0xBB), 1, this),
                      1);
    col->addLayout(thanks);
    // The texts are ours and the domain a setting, but both are escaped: nothing here is read as markup.
    const QString disclaimer = siteText(QStringLiteral(
        "Disclaimer: this integration is not affiliated with or endorsed by TONE3000. All tone content belongs to its respective creators; please respect each tone's license and use downloaded files at your own risk. Official site: "));
    const QString domain = toneSiteDomain();
    auto *para = new QLabel(this);
    para->setObjectName(QStringLiteral("disclaimer"));
    para->setTextFormat(Qt::RichText);
    para->setWordWrap(true);
    para->setFont(siteFont(20, scale));
    // The two-argument arg() fills both places in one pass, so a percent sign followed by a digit
    // in the first text isn't replaced by the second. The link target is only a placeholder, as
    // the handler below ignores it.
    para->setText(QStringLiteral("<span style=\"color:#777777\">%1</span><a href=\"site\" style=\"color:#44D5B4; text-decoration: underline\">%2</a><span style=\"color:#777777\">.</span>")
                      .arg(disclaimer.toHtmlEscaped(), domain.toHtmlEscaped()));
    para->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Leaves the link to linkActivated, so a click goes through openToneSite() and respects an
    // installed opener.
    para->setOpenExternalLinks(false);
    connect(para, &QLabel::linkActivated, this, [] { openToneSite(); });
    col->addWidget(para);
}

} // namespace zyvo::models::site
