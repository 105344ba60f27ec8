#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/rb7k_cab_names.h"
#include "app/catalog/rb7k_models.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/frame/operation_result.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QSize>
#include <QObject>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::catalog {

// ---- the family roots' app objects ----

// A family theme's colours (an immutable value).
struct ThemeColors {
    QColor background;
    QColor accent;
    QColor highlight;
    bool operator==(const ThemeColors &o) const {
        return background == o.background && accent == o.accent && highlight == o.highlight;
    }
};

// The family's theme notifier: an accent colour and values the family's screens set on first use.
class FamilyTheme : public QObject {
    Q_OBJECT
public:
    explicit FamilyTheme(QObject *parent = nullptr) : QObject(parent) {}
    QColor accent = QColor::fromRgbF(0.0f, 0.4f, 0.8f);
    void setAccent(const QColor &c) {
        accent = c;
        emit changed();
    }
    // The current colours; until set, the defaults the first read builds (see defaultThemeColors).
    ThemeColors colors() {
        if (!m_colors) m_colors = defaultThemeColors();
        return *m_colors;
    }
    void setColors(const ThemeColors &c) {
        m_colors = c;
        emit changed();
    }
    // Background 0xFF181818, accent 0xFF98E8E8, highlight the yellow shade 800 (0xFFF9A825); built once.
    static const ThemeColors &defaultThemeColors();
signals:
    void changed();

private:
    std::optional<ThemeColors> m_colors;
};

// The second family keeps its catalogue in the controller; its catalogue state is the bare notifier.
class Rb7kCatalogueState : public QObject {
    Q_OBJECT
public:
    explicit Rb7kCatalogueState(QObject *parent = nullptr) : QObject(parent) {}
signals:
    void changed();
};

std::unique_ptr<StompCatalogueState> newStompCatalogue();
std::unique_ptr<FamilyTheme> newStompTheme();
std::unique_ptr<Rb7kCatalogueState> newRb7kCatalogue();
std::unique_ptr<FamilyTheme> newRb7kTheme();

// The second family's tap-tempo reference intervals, in seconds.
QList<double> tapReferenceIntervals();

// The second family's tap-tempo reference values (the tapping itself belongs to the tools pages).
struct TapTempo {
    int tapCount = 0;
    QList<double> tapTimes;
    // Made out of line: GCC 12 takes the copy of an inlined initialiser list for a read of unset bytes.
    QList<double> referenceIntervals = tapReferenceIntervals();
    double longestInterval = 52800.0 / 44100;
    double shortestInterval = 3516.0 / 44100;
    double resetGap = 1.7;
};

// The second family's controller catalogue at creation: the nine sets filled, its block entries built
// and the first entry current with its set selected.
struct Rb7kControllerCatalogue {
    Rb7kCatalogue sets;
    QString iconFolder = QStringLiteral("assets/image/effect");
    QList<Rb7kBlockEntry> entries;
    std::optional<Rb7kBlockEntry> currentEntry;
    int currentIndex = 0;
    Rb7kBlockType selectedSet = Rb7kBlockType::ng;
    QStringList cabNames = rb7kCabNames();
    // The cabinet records (position and 32 name bytes), built from the names once.
    Rb7kCabNameStore cabRecords;
};
void initRb7kCatalogue(Rb7kControllerCatalogue &catalogue);

// ---- the family roots ----

// What a family root provides and at which design sizes its screens are laid out.
struct FamilyRootSpec {
    // Provider order: catalogue state, controller, theme.
    QStringList providers{QStringLiteral("catalogue"), QStringLiteral("controller"), QStringLiteral("theme")};
    QSize desktopDesignSize{2180, 1710};
    QSize mobileDesignSize{1242, 2208};
    // The start screen stays at least this long.
    int minimumStartScreenMs = 1000;
};
FamilyRootSpec rb7kAppRoot();
FamilyRootSpec stompAppRoot();

// What the second family's start view waits on.
class Rb7kStartHost {
public:
    virtual ~Rb7kStartHost() = default;
    // Switches the family's texts to English (the locale "en").
    virtual QCoro::Task<void> useEnglishTexts() = 0;
    // The device-model service's readiness flag: set when the current device model was chosen by hand
    // (selectDeviceModel with force), so there is no device data to wait for.
    virtual bool deviceModelReady() const = 0;
    // The controller holds the two device records its zyvoInit stores and the first preset entry.
    virtual bool hasFirstPresetData() const = 0;
    virtual bool currentLinkIsBleMidi() const = 0;
};
// The start view's initialisation step: English texts; unless the device model is ready, waits in
// 100 ms steps (at most 10 s) for the controller's first preset data, then 300 ms more on a BLE MIDI
// link. Answers true when it is done.
QCoro::Task<bool> rb7kStartViewInit(Rb7kStartHost &host);

// ---- controller start-up ----

// The start steps a family controller runs once after creation.
class FamilyControllerStart {
public:
    virtual ~FamilyControllerStart() = default;
    // Puts the controller into both member lists of the device-event hub (addUniquePair).
    virtual void registerWithEventHub() = 0;
    // Looks up the connection manager, sets the controller as its listener, resets it without emptying
    // the send queue and starts the connect router on the current device.
    virtual void startConnectRouter() = 0;
    // Loads the cabinet-name table (third family) or builds the cabinet records (second family).
    virtual void loadCabNames() = 0;
};

constexpr int kEventHubRegistrationDelayMs = 1000;

// Pass the controller's QObject as context so that steps still pending when it goes away are dropped.
// Third family: hub registration after 1 s; router and cabinet names after the next frame.
void startStompController(FamilyControllerStart &controller, QObject *context = nullptr);
// Second family: hub registration after 1 s; router and cabinet records at once.
void startRb7kController(FamilyControllerStart &controller, QObject *context = nullptr);

// Runs an action after the next drawn frame; nobody waits for its completion.
void completeAfterNextFrame(std::function<void()> action, QObject *context = nullptr);

// ---- routines of the connect router ----

// True when the pattern list is empty or a pattern matches the name from its first character
// (case-sensitive regular expressions; an invalid pattern matches nothing).
bool deviceNameMatchesPatterns(const QStringList &patterns, const QString &deviceName);

// The router's answer when the listener's confirm step has not answered within 30 s.
inline frame::OperationResult<> failedConnectResult() { return frame::OperationResult<>::fail(); }

template <class Manager, class Listener>
void setListener(Manager &manager, Listener *listener) {
    engine::zdebug(QStringLiteral("setlistener ") + QString::number(qHash(static_cast<const void *>(listener))));
    manager.storeListener(listener);
}

template <class Manager>
bool isLatestConnectAttempt(const Manager &manager, int runValue) {
    return manager.generation == runValue;
}

template <class Manager>
void clearInitCancelled(Manager &manager) {
    manager.initCancelled = false;
}

// Appends b to the first list and a to the second, each only when not already there.
template <class T>
void addUniquePair(QList<T> &first, QList<T> &second, const T &a, const T &b) {
    if (!first.contains(b)) first.append(b);
    if (!second.contains(a)) second.append(a);
}

} // namespace zyvo::catalog
