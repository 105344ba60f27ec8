#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::catalog {
class FamilyTheme;
}
namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class TitledPage;
}

namespace zyvo::tools {

// The space under the chain page's bottom bar: the screen's bottom inset plus 30 when the inset is 10 or
// more, else 80 (design units). An inset that is not a finite number counts as no inset.
double chainPageBottomSpacing(double bottomInset);

// The views the chain page stacks. They belong to the first family's chain screens; the page frame only
// orders them, so it takes them as builders. A missing builder leaves an empty place.
struct ChainPageParts {
    std::function<QWidget *()> header;
    std::function<QWidget *()> selector;
    // The number the selector shows from the controller; the selector is built again when it changes.
    std::function<int(const control::Qt40StateModel &)> selectorNumber;
    std::function<QWidget *()> chainView;
    // The bottom bar, given the space to keep under its button.
    std::function<QWidget *(double bottomSpacing)> bottomBar;
    // The screen's bottom safe-area inset in design units; the desktop has none.
    std::function<double()> bottomInset;
};

// The bottom bar with the spacing for the current screen.
QWidget *chainPageBottomBar(const ChainPageParts &parts);

// The frame of the first family's effect-chain page: localised title over the family's back picture, the
// chain views in one top-aligned column (80, header, 80, selector, chain view, 300, bottom bar), rebuilt
// when the family's theme changes.
class ChainPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTopGap = 80;
    static constexpr double kHeaderGap = 80;
    static constexpr double kBottomGap = 300;

    // The device's stomp mode (global switch 16) is on while the page is open: switched on when it opens
    // (nothing is sent when the device opened the page itself and so is on already) and off when it goes.
    ChainPageFrame(control::Qt40Commands *controller, const control::Qt40StateModel *model, catalog::FamilyTheme *theme, ChainPageParts parts,
                   QWidget *parent = nullptr);
    ~ChainPageFrame() override;

    controls::TitledPage *frame() const { return m_frame; }
    QString title() const;
    QString backPicture() const;
    QWidget *header() const { return m_header; }
    QWidget *selector() const { return m_selector; }
    QWidget *chainView() const { return m_chainView; }
    QWidget *bottomBar() const { return m_bottomBar; }
    int builds() const { return m_builds; }

public slots:
    // Builds the column again from the builders.
    void rebuild();

private:
    void onControllerChanged();
    QWidget *buildSelector();
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    ChainPageParts m_parts;
    controls::TitledPage *m_frame = nullptr;
    QWidget *m_column = nullptr;
    QPointer<QWidget> m_header, m_selector, m_chainView, m_bottomBar;
    std::optional<int> m_selectorNumber;
    int m_builds = 0;
};

} // namespace zyvo::tools
