#include "app/families/vantor_stomp/chart/midi_chart_page.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/stomp_catalogue_state.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::families::vantor_stomp {

using catalog::EffectBlockType;

namespace {

// ID : NAME : MIDI CC : RANGE/VALUE.
constexpr int kCellRatio[4] = {190, 278, 330, 245};
const QString kChartTag = QStringLiteral("MidiChartPage");
const QString kValueListTag = QStringLiteral("MidiChartValueList");

struct Span {
    int count;
    const char *name;   // with %1 for the knob number when count > 1
    const char *range;  // null: the block's model list
    EffectBlockType modelsOf = EffectBlockType::none;
};

// The chart in controller order; the spans add up to 120.
const Span kChart[] = {
    {1, "CMP Switch", "0-1"},          {1, "CMP", nullptr, EffectBlockType::cmp}, {4, "CMP Knob%1", "0-100"},
    {1, "EFX Swith", "0-1"},           {1, "EFX", nullptr, EffectBlockType::efx}, {6, "EFX Knob%1", "0-100"},
    {1, "AMP Switch", "0-1"},          {1, "AMP", nullptr, EffectBlockType::amp}, {12, "AMP Knob%1", "0-100"},
    {1, "PowerAMP Type", "0-4"},       {2, "PowerAMP Knob%1", "0-100"},
    {1, "EQ Switch", "0-1"},           {1, "EQ", nullptr, EffectBlockType::eq},   {12, "EQ Knob%1", "0-100"},
    {1, "NG Switch", "0-1"},           {1, "NG", nullptr, EffectBlockType::ng},   {4, "NG Knob%1", "0-100"},
    {1, "MOD Switch", "0-1"},          {1, "MOD", nullptr, EffectBlockType::mod}, {12, "MOD Knob%1", "0-100"},
    {1, "DLY Switch", "0-1"},          {1, "DLY", nullptr, EffectBlockType::dly}, {8, "DLY Knob%1", "0-100"},
    {1, "RVB Switch", "0-1"},          {1, "RVB", nullptr, EffectBlockType::rvb}, {4, "RVB Knob%1", "0-100"},
    {1, "IR", "0-1"},                  {1, "IR Vocal TractL Mic Type", "0-1"},
    {1, "L IR Type", "0-119"},         {1, "L Mic Type", "0-7"},    {1, "L Mic Position", "0-19"},
    {1, "L IR Level", "0-100"},        {1, "L IR LowCut", "0-100"}, {1, "L IR HighCut", "0-100"},
    {1, "L IR Pan", "0-100"},
    {1, "R IR Type", "0-119"},         {1, "R Mic Type", "0-7"},    {1, "R Mic Position", "0-19"},
    {1, "R IR Level", "0-100"},        {1, "R IR LowCut", "0-100"}, {1, "R IR HighCut", "0-100"},
    {1, "R IR Pan", "0-100"},
    {2, "NULL", "0"},                  {1, "S/R Knob1", "0-100"},   {1, "S/R Knob2", "0-100"},
    {1, "S/R Knob3", "0-1"},           {2, "NULL", "0"},            {1, "Routing", "0-1"},
    {6, "NULL", "0"},                  {1, "Current Block", "0-9"}, {1, "NULL", "0"},
    {1, "Scene", "0-2"},               {1, "LoopLevel", "0-100"},   {5, "NULL", "0"},
};

QList<catalog::StompEffectModel> tableOf(EffectBlockType t) {
    switch (t) {
    case EffectBlockType::ng: return catalog::stompGateModels();
    case EffectBlockType::cmp: return catalog::stompCompressorModels();
    case EffectBlockType::efx: return catalog::stompEfxModels();
    case EffectBlockType::amp: return catalog::ampModelTable();
    case EffectBlockType::mod: {
        auto mod = catalog::modModelTable();
        if (!catalog::isVk5aProduct()) mod.append(catalog::eqBandModels());
        return mod;
    }
    case EffectBlockType::eq: return catalog::eqBandModels();
    case EffectBlockType::dly: return catalog::stompDelayModels();
    case EffectBlockType::rvb: return catalog::stompReverbModels();
    default: return {};
    }
}

// The four cells of a row as rectangles within `r`.
QList<QRectF> cellRects(const QRectF &r) {
    const int total = kCellRatio[0] + kCellRatio[1] + kCellRatio[2] + kCellRatio[3];
    QList<QRectF> out;
    double x = r.left();
    for (int w : kCellRatio) {
        const double cw = r.width() * w / total;
        out << QRectF(x, r.top(), cw, r.height());
        x += cw;
    }
    return out;
}

QFont cellFont(const QFont &base) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(std::max(8, controls::sp(36)));
    return f;
}

// One line of the chart (or its header): four texts divided by thin grey lines.
class ChartRow : public QWidget {
public:
    ChartRow(QStringList texts, bool header, bool bottomLine, QWidget *parent)
        : QWidget(parent), m_texts(std::move(texts)), m_header(header), m_bottomLine(bottomLine) {
        setFixedHeight(std::max(18, controls::wi(header ? 200 : 160)));
        setProperty("cells", m_texts);
        setProperty("bottomLine", bottomLine);
    }
    QStringList m_texts;
    QWidget *button = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override {
        if (!button) return;
        const QRectF c = cellRects(QRectF(rect())).at(3);
        button->move(qRound(c.center().x() - button->width() / 2.0), qRound(c.center().y() - button->height() / 2.0));
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (m_header) p.fillRect(rect(), QColor(255, 255, 255, 26));
        const auto cells = cellRects(QRectF(rect()));
        p.setFont(cellFont(font()));
        for (int i = 0; i < 4; ++i) {
            p.setPen(m_header ? QColor(Qt::white) : QColor(0xBB, 0xBB, 0xBB));
            if (i < m_texts.size() && !(i == 3 && button))
                p.drawText(cells[i].adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
                           p.fontMetrics().elidedText(m_texts[i], Qt::ElideRight, int(cells[i].width()) - 8));
            if (i > 0) {
                p.setPen(QPen(QColor(128, 128, 128, 128), 1));
                p.drawLine(QPointF(cells[i].left(), 0), QPointF(cells[i].left(), height()));
            }
        }
        if (m_bottomLine) {
            p.setPen(QPen(QColor(128, 128, 128, 128), 1));
            p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
        }
    }

private:
    bool m_header = false;
    bool m_bottomLine = false;
};

// The round search button of a model-select row, drawn as a magnifier in the accent colour.
class SearchButton : public QPushButton {
public:
    SearchButton(QColor accent, QWidget *parent) : QPushButton(parent), m_accent(accent) {
        controls::ClickRegion::attach(this);
        setFlat(true);
        setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = std::min(width(), height());
        const double pen = std::max(1.5, s * 0.07);
        p.setPen(QPen(m_accent, pen));
        p.setBrush(underMouse() ? QColor(m_accent.red(), m_accent.green(), m_accent.blue(), 40) : Qt::transparent);
        p.drawEllipse(QRectF(pen, pen, s - 2 * pen, s - 2 * pen));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_accent, pen * 1.3, Qt::SolidLine, Qt::RoundCap));
        const QRectF glass(s * 0.28, s * 0.26, s * 0.34, s * 0.34);
        p.drawEllipse(glass);
        p.drawLine(QPointF(s * 0.57, s * 0.56), QPointF(s * 0.72, s * 0.72));
    }

private:
    QColor m_accent;
};

QWidget *panelFrame(QWidget *content, QWidget *header, QWidget *parent) {
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(controls::wi(30), controls::wi(30), controls::wi(30), controls::wi(30));
    v->setSpacing(0);
    v->addWidget(header);
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("chartScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:vertical { background: #222222; width: 10px; }"
                                         "QScrollBar::handle:vertical { background: #74ECED; border-radius: 4px; min-height: 30px; }"));
    scroll->setWidget(content);
    v->addWidget(scroll, 1);
    return scroll;
}

void paintPanel(QWidget *w) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1));
    p.setBrush(QColor(0x1C, 0x1C, 0x1C));
    p.drawRoundedRect(QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), controls::w(24), controls::w(24));
}

QSize dialogSize(double designW, double designH) {
    // The panels are larger than a desktop window's design width: they take what the window offers.
    QWidget *host = controls::DialogLayer::instance().host();
    const QSize avail = host ? host->size() : QSize(1600, 1000);
    const int wpx = std::min(int(avail.width() * 0.86), std::max(400, controls::wi(designW * 0.62)));
    const int hpx = std::min(int(avail.height() * 0.9), std::max(300, controls::wi(designH * 0.5)));
    return {wpx, hpx};
}

} // namespace

QString modelRangeText(int count) {
    if (count <= 1) return QStringLiteral("0");
    return QStringLiteral("0-") + QString::number(count - 1);
}

QString hexText(int value) { return QString::number(value, 16).toUpper(); }

QString ccCellText(int cc) {
    QString h = hexText(cc);
    if (h.size() == 1) h.prepend(QLatin1Char('0'));
    return QStringLiteral("0x") + h + QStringLiteral("=") + QString::number(cc);
}

ChartModelLists chartModelListsOf(const catalog::StompCatalogueState *state) {
    return [state](EffectBlockType t) -> QList<catalog::StompEffectModel> {
        if (state)
            if (const auto *set = state->setFor(t)) return set->models;
        return tableOf(t);
    };
}

QList<MidiChartRow> midiChartRows(const ChartModelLists &lists, bool zvk5m) {
    QList<MidiChartRow> rows;
    for (const Span &s : kChart) {
        for (int k = 1; k <= s.count; ++k) {
            MidiChartRow r;
            const QString name = QString::fromLatin1(s.name);
            r.name = name.contains(QStringLiteral("%1")) ? name.arg(k) : name;
            if (s.range) {
                r.range = QString::fromLatin1(s.range);
            } else {
                r.range = modelRangeText(lists ? int(lists(s.modelsOf).size()) : 0);
                const bool listed = s.modelsOf == EffectBlockType::efx || s.modelsOf == EffectBlockType::amp ||
                                    s.modelsOf == EffectBlockType::mod;
                if (zvk5m && listed) r.valueListButton = s.modelsOf;
            }
            rows << r;
        }
    }
    return rows;
}

int modelSelectCc(EffectBlockType type) {
    switch (type) {
    case EffectBlockType::efx: return 5 + 2;
    case EffectBlockType::amp: return 13 + 2;
    case EffectBlockType::mod: return 50 + 2;
    default: return -1;
    }
}

QList<int> modelValueList(EffectBlockType type, const ChartModelLists &lists) {
    QList<int> out;
    const int count = lists ? int(lists(type).size()) : 0;
    switch (type) {
    case EffectBlockType::mod: {
        const int k = int(catalog::modModelTable().size());
        for (int p = 0; p < count; ++p) out << (p < k ? p : 16 + (p - k));
        break;
    }
    case EffectBlockType::efx:
        for (int p = 0; p < count; ++p) out << p + 15;
        break;
    case EffectBlockType::amp: {
        const int n = int(catalog::ampModelTable().size());
        for (int p = 0; p < count; ++p) {
            int v = p == 0 ? 0 : p + 12;
            if (v >= n - 18) v = p - n + 128;
            if (v > 16 && v < 97) v += 6;
            out << v;
        }
        break;
    }
    default: break;
    }
    return out;
}

// ---------------------------------------------------------------- chart page

MidiChartPage::MidiChartPage(const catalog::StompCatalogueState *state, QWidget *parent)
    : QWidget(parent), m_lists(chartModelListsOf(state)) {
    setObjectName(QStringLiteral("MidiChartPage"));
    const bool zvk5m = catalog::stompProductKind() == catalog::StompProductKind::ZVK5M;
    m_rows = midiChartRows(m_lists, zvk5m);
    auto *header = new ChartRow({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("MIDI CC"), QStringLiteral("RANGE")},
                                true, false, this);
    header->setObjectName(QStringLiteral("chartHeader"));
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QColor accent = vk5aThemeColors(nullptr).accent;
    for (int i = 0; i < m_rows.size(); ++i) {
        const auto &r = m_rows[i];
        auto *row = new ChartRow({QString::number(i + 1), r.name, ccCellText(i), r.range}, false, i + 1 < m_rows.size(), content);
        row->setObjectName(QStringLiteral("chartRow%1").arg(i));
        if (r.valueListButton) {
            auto *b = new SearchButton(accent, row);
            b->setObjectName(QStringLiteral("valueListButton"));
            const int side = std::max(22, controls::wi(80));
            b->setFixedSize(side, side);
            const EffectBlockType type = *r.valueListButton;
            const ChartModelLists lists = m_lists;
            connect(b, &QPushButton::clicked, this, [type, lists] { showModelValueList(type, lists); });
            row->button = b;
        }
        m_rowWidgets << row;
        v->addWidget(row);
    }
    v->addStretch(1);
    m_list = panelFrame(content, header, this);
}

QWidget *MidiChartPage::valueListButton(int cc) const {
    auto *row = static_cast<ChartRow *>(m_rowWidgets.value(cc));
    return row ? row->button : nullptr;
}

void MidiChartPage::paintEvent(QPaintEvent *) { paintPanel(this); }

// ---------------------------------------------------------------- value list

ModelValueListView::ModelValueListView(EffectBlockType type, const ChartModelLists &lists, QWidget *parent)
    : QWidget(parent), m_models(lists ? lists(type) : QList<catalog::StompEffectModel>{}),
      m_values(modelValueList(type, lists)), m_cc(modelSelectCc(type)) {
    setObjectName(QStringLiteral("ModelValueListView"));
    auto *header = new ChartRow({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("MIDI CC"), QStringLiteral("VALUE")},
                                true, false, this);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int i = 0; i < m_values.size(); ++i) {
        auto *row = new ChartRow(rowTexts(i), false, i + 1 < m_values.size(), content);
        row->setObjectName(QStringLiteral("valueRow%1").arg(i));
        v->addWidget(row);
    }
    v->addStretch(1);
    auto *scroll = panelFrame(content, header, this);
    scroll->setMaximumHeight(std::max(100, controls::wi(1100)));
}

QStringList ModelValueListView::rowTexts(int row) const {
    if (row < 0 || row >= m_values.size()) return {};
    return {QString::number(row + 1), m_models.value(row).name, ccCellText(m_cc), QString::number(m_values[row])};
}

void ModelValueListView::paintEvent(QPaintEvent *) { paintPanel(this); }

void showModelValueList(EffectBlockType type, const ChartModelLists &lists) {
    if (catalog::stompProductKind() != catalog::StompProductKind::ZVK5M) return; // the lists exist on a ZVK-5M only
    auto *view = new ModelValueListView(type, lists);
    view->setFixedSize(dialogSize(2400, 2400));
    controls::DialogOptions o;
    o.tag = kValueListTag;
    o.maskColour = QColor(0, 0, 0, 140);
    o.closeOnMaskTap = true;
    controls::DialogLayer::instance().showCustom(view, o);
}

void showMidiChart(const catalog::StompCatalogueState *state) {
    auto *page = new MidiChartPage(state);
    page->setFixedSize(dialogSize(2600, 2880));
    controls::DialogOptions o;
    o.tag = kChartTag;
    o.maskColour = QColor(0, 0, 0, 140);
    o.keepSingle = true;
    o.closeOnMaskTap = true;
    controls::DialogLayer::instance().showCustom(page, o);
}

} // namespace zyvo::families::vantor_stomp
