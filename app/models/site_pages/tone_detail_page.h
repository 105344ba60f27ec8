#pragma once

#include "app/controls/tagged_dialog.h"
#include "app/models/site/tone_site_state.h"
#include "app/models/site_pages/model_rows.h"
#include "app/models/site_pages/tone_cards.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QScrollArea;

namespace zyvo::controls {
class ExpandableText;
}

namespace zyvo::models::site {

inline constexpr const char *kDetailTagWide = "Tone3000Detail";
inline constexpr const char *kDetailTagNarrow = "Tone3000DetailMobile";

// The tone site's logo: our own word mark, 63/22 as wide as it is high.
class SiteLogo : public QWidget {
    Q_OBJECT
public:
    explicit SiteLogo(int height, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The detail page of the selected tone, one per layout; it follows the page state and rebuilds what
// changed (the rows follow the state themselves).
class ToneDetailDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    enum class Layout { wide, narrow };
    ToneDetailDialog(ToneSiteState &state, Layout layout, ModelRowActions actions = {}, QWidget *parent = nullptr);
    Layout layout() const { return m_layout; }
    double scale() const { return m_layout == Layout::narrow ? 1.35 : 1.0; }
    QString headerTitle() const;
    QStringList chipLabels() const;
    QStringList groupHeadings() const;
    QList<ModelRow *> rows() const;
    // "loading", "empty", "groups" or "none".
    QString modelsSectionKind() const;
    ErrorBanner *errorBanner() const;
    controls::ExpandableText *description() const;
    QScrollArea *body() const { return m_scroll; }
    void close();

private:
    void rebuild();
    QString signature() const;
    QWidget *buildHero(const ToneSummary &tone);
    QWidget *buildModels(const ToneSummary &tone);

    QPointer<ToneSiteState> m_state;
    Layout m_layout;
    ModelRowActions m_actions;
    ElidedLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QString m_signature;
    QString m_sectionKind = QStringLiteral("none");
    QStringList m_chips;
    QStringList m_headings;
};

// Opens a tone as its layout's detail dialog: starts the selection, shows the dialog, waits for it to
// close, then clears the selection.
QCoro::Task<void> openToneDetail(ToneSiteState &state, ToneSummary tone, ToneDetailDialog::Layout layout,
                                 ModelRowActions actions = {});

} // namespace zyvo::models::site
