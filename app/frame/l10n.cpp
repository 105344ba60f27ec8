/*
 * Finds the text for a key in the current language and manages which language that is. A module's
 * built-in texts come from JSON resources, one table per language built on first use, and remote
 * translations merged into a shared table take precedence over them. The accessors resolve the
 * locale from the saved choice or the system's list, then ask a module for an L10nTexts bound to
 * one language. Registering a module adds its locales to the app's list and starts the remote
 * loads, which wait for the first screen.
 */
#include "app/frame/l10n.h"

#include "app/frame/completer.h"
#include "app/frame/first_frame.h"
#include "app/frame/preferences.h"
#include "app/frame/service_registry.h"
#include "app/frame/startup.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QFile>
#include <QResource>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QUrlQuery>

#include <map>
#include <mutex>

namespace zyvo::frame {

namespace {

// Ends the name that className() builds: QT40L10n with zh_Hant gives QT40L10nZhHant. A language
// outside the table is appended as it is.
QString classSuffix(const QString &language) {
    static const QHash<QString, QString> suffix{{"de", "De"}, {"en", "En"}, {"es", "Es"}, {"fr", "Fr"},
                                                {"it", "It"}, {"ko", "Ko"}, {"pt", "Pt"}, {"ru", "Ru"},
                                                {"zh", "Zh"}, {"zh_Hant", "ZhHant"}};
    return suffix.value(language, language);
}

// Built-in tables use the underscore form and the remote table the hyphen form, so zh_Hant must
// become zh-Hant before a remote lookup.
QString tagOfLanguageKey(const QString &key) { return QString(key).replace(QLatin1Char('_'), QLatin1Char('-')); }

// locales is the union over the modules, in the order first registered. A tag enters loadedTags
// only after a successful remote load, so a later registration that names it can try a failed one
// again.
struct Registrations {
    QStringList modules;
    QList<AppLocale> locales;
    QSet<QString> loadedTags;
};
Registrations &registrations() {
    static Registrations r;
    return r;
}

// An empty optional means that the real system locale is read; an empty list inside it is still an
// override.
std::optional<QList<AppLocale>> &systemOverride() {
    static std::optional<QList<AppLocale>> s;
    return s;
}

std::function<void(const QString &)> &observerSlot() {
    static std::function<void(const QString &)> o;
    return o;
}

QString &baseAddressSlot() {
    static QString b;
    return b;
}

// seen makes the duplicate test quick and inOrder keeps the order of first use. The two must
// change together, under the lock.
struct MissingKeys {
    std::mutex lock;
    QStringList inOrder;
    QSet<QString> seen;
};
MissingKeys &missingKeys() {
    static MissingKeys m;
    return m;
}

void recordMissingKey(const QString &module, const QString &language, const QString &key) {
    const QString entry = module + QLatin1Char('/') + language + QStringLiteral(": ") + key;
    auto &m = missingKeys();
    const std::lock_guard<std::mutex> guard(m.lock);
    // Once the limit is reached, further keys are dropped and the oldest entries stay.
    if (m.inOrder.size() >= kMaxMissingTextKeys || m.seen.contains(entry)) return;
    m.seen.insert(entry);
    m.inOrder << entry;
}

QNetworkAccessManager &network() {
    // Created on the first request and never deleted, so no network object is torn down among the
    // statics at exit.
    static QNetworkAccessManager *nam = new QNetworkAccessManager();
    return *nam;
}

} // namespace

// ---- text objects -------------------------------------------------------------------------------------

L10nTexts::L10nTexts(std::shared_ptr<const L10nModule> module, QString languageKey)
    : m_module(std::move(module)), m_language(std::move(languageKey)) {}

QString L10nTexts::moduleName() const { return m_module ? m_module->name() : QString(); }
QString L10nTexts::className() const { return moduleName() + classSuffix(m_language); }

// Asks the built-in texts only: a key known just from the remote table gives false, although
// text() would find it.
bool L10nTexts::has(const QString &key) const { return m_module && m_module->builtInText(key, m_language).has_value(); }

// Looks in the remote table first, then in the module, and finally returns the key itself, so a
// screen shows something even for an unknown key. The remote table is not split by module: one
// remote text serves that key in every module. A miss is recorded only when there is a module to
// name.
QString L10nTexts::text(const QString &key) const {
    const auto &remote = RemoteTranslations::table();
    const auto it = remote.constFind(tagOfLanguageKey(m_language));
    if (it != remote.constEnd()) {
        const auto found = it->constFind(key);
        if (found != it->constEnd()) return *found;
    }
    if (m_module) {
        if (auto t = m_module->builtInText(key, m_language)) return *t;
        recordMissingKey(m_module->name(), m_language, key);
    }
    return key;
}

QStringList missingTextKeys() {
    auto &m = missingKeys();
    const std::lock_guard<std::mutex> guard(m.lock);
    // The copy is made while the guard is still held, so the caller's list does not change under
    // it.
    return m.inOrder;
}

void clearMissingTextKeys() {
    auto &m = missingKeys();
    const std::lock_guard<std::mutex> guard(m.lock);
    m.inOrder.clear();
    m.seen.clear();
}

QString L10nTexts::text(const QString &key, const QString &argument) const {
    QString t = text(key);
    // Replaces every {0} in the text, not just the first; a text without one comes back unchanged.
    t.replace(QStringLiteral("{0}"), argument);
    return t;
}

QString L10nTexts::text(const QString &key, qint64 number) const { return text(key, QString::number(number)); }

// ---- modules ------------------------------------------------------------------------------------------

QStringList L10nModule::moduleNames() {
    return {QStringLiteral("QT40L10n"), QStringLiteral("ZyvoCloudL10n"), QStringLiteral("UniqueUIL10n"),
            QStringLiteral("ZRB7KL10n"), QStringLiteral("OtgL10n"), QStringLiteral("ZVK5AL10n")};
}

namespace {
// The text modules are kept uncompressed in the resources, so a module is read where it lies, with no copy:
// the first screen only needs each module's language list at its head, and unpacking the whole of each file
// cost the start more than that screen's own drawing.
QByteArray moduleFileBytes(const QString &name) {
    const QString path = QStringLiteral(":/assets/l10n/") + name + QStringLiteral(".json");
    const QResource resource(path);
    // The array made from raw data does not own its bytes. They belong to the registered resource,
    // not to this local QResource, so they stay readable after the return while the resource stays
    // registered. A compressed resource goes through QFile, which unpacks it.
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The module's "languages", parsed alone: the modules are registered before the first screen, which needs
// none of their texts, and the texts (most of the file) are parsed when a module's first table is built.
// The whole file is parsed where the list is not found on its own.
QStringList languagesIn(const QByteArray &file) {
    const qsizetype key = file.indexOf("\"languages\"");
    // Each search starts at the previous hit and a miss carries on as -1, so close > open holds
    // only when the key and both brackets were found, in that order.
    const qsizetype open = key < 0 ? -1 : file.indexOf('[', key);
    const qsizetype close = open < 0 ? -1 : file.indexOf(']', open);
    QJsonArray list;
    bool found = false;
    if (close > open) {
        QJsonParseError error{};
        // The slice includes both brackets and so is a JSON array by itself. If the first closing
        // bracket is not the list's end, the parse fails and the whole file is read below.
        const QJsonDocument doc = QJsonDocument::fromJson(file.mid(open, close - open + 1), &error);
        found = error.error == QJsonParseError::NoError && doc.isArray();
        if (found) list = doc.array();
    }
    if (!found) list = QJsonDocument::fromJson(file).object().value(QStringLiteral("languages")).toArray();
    QStringList out;
    for (const auto &l : list) out << l.toString();
    return out;
}
} // namespace

// One shared instance per name for the whole run, so its language tables are built once, whoever
// asks. A name without a resource is cached too, as a module without languages, and is logged only
// the first time.
std::shared_ptr<const L10nModule> L10nModule::named(const QString &name) {
    static std::map<QString, std::shared_ptr<const L10nModule>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<L10nModule> module(new L10nModule());
    module->m_name = name;
    const QByteArray file = moduleFileBytes(name);
    if (file.isEmpty()) engine::zlog(QStringLiteral("L10nModule: no texts for ") + name);
    module->m_languages = languagesIn(file);
    cache[name] = module;
    return module;
}

// Parses the whole file on each call and keeps nothing, which also goes for keys(). Code that
// looks up texts should go through textsOf, which keeps its tables.
QJsonObject L10nModule::readFile() const { return QJsonDocument::fromJson(moduleFileBytes(m_name)).object(); }

QStringList L10nModule::keys() const { return readFile().value(QStringLiteral("texts")).toObject().keys(); }

const QHash<QString, QString> &L10nModule::textsOf(const QString &language) const {
    // Held while the table is built, so two threads asking for one language do not both parse the
    // file. The returned reference is used after the lock is released, so a table must not be
    // changed or removed once it is in m_tables.
    QMutexLocker lock(&m_tablesMutex);
    if (const auto found = m_tables.find(language); found != m_tables.end()) return found->second;
    // The file is read again for each table: held parsed, every language's texts would stay in memory.
    const QJsonObject source = readFile().value(QStringLiteral("texts")).toObject();
    QHash<QString, QString> table;
    table.reserve(source.size());
    for (auto k = source.begin(); k != source.end(); ++k) {
        const QJsonValue text = k.value().toObject().value(language);
        // A key without a string for this language is left out, so builtInText reports it as
        // missing instead of giving an empty text. An unknown language yields an empty table,
        // which is kept as well.
        if (text.isString()) table.insert(k.key(), text.toString());
    }
    return m_tables.emplace(language, std::move(table)).first->second;
}

std::optional<QString> L10nModule::builtInText(const QString &key, const QString &language) const {
    const auto &table = textsOf(language);
    const auto t = table.constFind(key);
    if (t == table.constEnd()) return std::nullopt;
    return *t;
}

QList<AppLocale> L10nModule::registeredLocales() const {
    QList<AppLocale> out;
    for (const QString &l : m_languages) out << AppLocale::parse(l);
    return out;
}

// Compares the language code alone. Script and country do not matter here; load() picks the
// script.
bool L10nModule::supports(const AppLocale &locale) const {
    const QString lang = locale.canonicalLanguage();
    for (const QString &l : m_languages) {
        if (AppLocale::parse(l).languageCode == lang) return true;
    }
    return false;
}

L10nTexts L10nModule::load(const AppLocale &locale) const {
    const QString lang = locale.canonicalLanguage();
    // Traditional Chinese must be tested before the plain match, since its language code is also
    // zh and the loop would return the zh texts. In a module without zh_Hant, that locale does
    // fall to zh.
    if (lang == QLatin1String("zh") && locale.scriptCode == QLatin1String("Hant") &&
        m_languages.contains(QStringLiteral("zh_Hant")))
        return L10nTexts(named(m_name), QStringLiteral("zh_Hant"));
    for (const QString &l : m_languages) {
        if (l == lang) return L10nTexts(named(m_name), l);
    }
    // Reached when no entry equals the bare language code. Callers that must not throw ask
    // supports() first, as withEnglishFallback and orNull do.
    throw UnsupportedLocaleError(
        (m_name + QStringLiteral(".delegate failed to load unsupported locale \"") + locale.canonicalName() +
         QStringLiteral("\". The text classes of this module were built without that locale."))
            .toStdString());
}

// Does not check that the module lists English. Where it has no such texts, each lookup ends in
// the key itself.
L10nTexts L10nModule::english() const { return L10nTexts(named(m_name), QStringLiteral("en")); }

// ---- registration ---------------------------------------------------------------------------------------

LocalisationModuleRegistration moduleRegistration(const QString &moduleName) {
    return {moduleName, L10nModule::named(moduleName)->registeredLocales()};
}

// Registering a module again adds no duplicate name or locale, but it does start a remote load for
// each of its tags not yet loaded. It returns without waiting for those loads.
void registerLocalisationModule(const LocalisationModuleRegistration &registration) {
    auto &r = registrations();
    if (!r.modules.contains(registration.moduleName)) r.modules << registration.moduleName;
    for (const auto &l : registration.locales) {
        if (!r.locales.contains(l)) r.locales << l;
    }
    for (const auto &l : registration.locales) {
        const QString tag = l.fullTag();
        if (tag.isEmpty() || r.loadedTags.contains(tag) || !r.locales.contains(l)) continue;
        // The tag is a by-value parameter and not a capture: a parameter is copied into the
        // coroutine's frame, while a capture would die with this lambda at the end of the
        // iteration, long before the load resumes.
        auto run = [](QString t) -> QCoro::Task<void> {
            if (co_await RemoteTranslations::load(t)) registrations().loadedTags.insert(t);
        };
        // The task is dropped on purpose: a QCoro task starts at once and runs on without its
        // handle.
        run(tag);
    }
}

QStringList registeredModuleNames() { return registrations().modules; }

QList<AppLocale> appSupportedLocales() {
    const auto &r = registrations();
    // Until a module has registered locales, the built-in list of the app stands in, so a locale
    // can be resolved early in the start.
    return r.locales.isEmpty() ? supportedAppLocales() : r.locales;
}

// Clears the registrations and the remote texts only. The module cache, the recorded missing keys,
// the saved locale and the system override stay as they are.
void resetLocalisationForTesting() {
    registrations() = Registrations{};
    RemoteTranslations::table().clear();
}

// Registration is about locales and remote loads; L10nModule::named needs none, so a module not
// added here still gives its built-in texts.
void addStartupTextModules() {
    addProductRegistrar(4, [] { registerLocalisationModule(moduleRegistration(QStringLiteral("OtgL10n"))); });
    addProductRegistrar(5, [] { registerLocalisationModule(moduleRegistration(QStringLiteral("ZyvoCloudL10n"))); });
    addProductRegistrar(6, [] { registerLocalisationModule(moduleRegistration(QStringLiteral("UniqueUIL10n"))); });
}

// ---- the current locale and the accessors ---------------------------------------------------------------

void setSystemLocalesForTesting(std::optional<QList<AppLocale>> locales) { systemOverride() = std::move(locales); }

static QList<AppLocale> systemLocales() {
    // A test's list replaces the system's completely, even when it is empty.
    if (systemOverride()) return *systemOverride();
    const QLocale sys = QLocale::system();
    AppLocale l;
    l.languageCode = QLocale::languageToCode(sys.language());
    // The script is filled in mainly for Traditional Chinese, because load() chooses zh_Hant by
    // scriptCode: a system set to zh_TW gives zh, Hant and TW, while en_US gives en and US with no
    // script.
    if (sys.name().count(QLatin1Char('_')) > 1 || sys.script() == QLocale::TraditionalHanScript)
        l.scriptCode = QLocale::scriptToCode(sys.script());
    l.countryCode = QLocale::territoryToCode(sys.territory());
    return {l};
}

LocaleHolder &appLocaleHolder() {
    auto &services = appServices();
    // A holder that is already in the registry is used as it is; the lazy one is provided only
    // when there is none.
    if (!services.has<LocaleHolder>()) {
        // The holder starts from the saved choice when it is first asked for.
        services.provideLazy<LocaleHolder>([] {
            auto holder = std::make_shared<LocaleHolder>();
            initLocaleHolder(*holder);
            return holder;
        });
    }
    return services.lookup<LocaleHolder>();
}

// A chosen locale replaces the system's list and is not merely put in front of it. The result is
// resolved anew on each call, so texts fetched after a language change are in the new language,
// while an L10nTexts fetched earlier keeps its own.
AppLocale currentAppLocale() {
    const auto &chosen = appLocaleHolder().locale();
    return resolveAppLocale(chosen ? QList<AppLocale>{*chosen} : systemLocales(), appSupportedLocales());
}

// The first of three ways to treat a language the module lacks. For a Russian locale and a module
// without Russian, this one gives the English texts, orNull gives nothing, and required throws
// UnsupportedLocaleError.
static L10nTexts withEnglishFallback(const QString &module) {
    auto m = L10nModule::named(module);
    const AppLocale locale = currentAppLocale();
    return m->supports(locale) ? m->load(locale) : m->english();
}

static std::optional<L10nTexts> orNull(const QString &module) {
    auto m = L10nModule::named(module);
    const AppLocale locale = currentAppLocale();
    if (!m->supports(locale)) return std::nullopt;
    return m->load(locale);
}

static L10nTexts required(const QString &module) {
    // The module is held in m while load() runs; the returned texts keep their own shared pointer
    // to it.
    auto m = L10nModule::named(module);
    return m->load(currentAppLocale()); // throws for a language outside the module
}

L10nTexts l10nOf() { return withEnglishFallback(QStringLiteral("ZyvoCloudL10n")); }
L10nTexts uniqueUiTexts() { return withEnglishFallback(QStringLiteral("UniqueUIL10n")); }
L10nTexts vk5aTexts() { return withEnglishFallback(QStringLiteral("ZVK5AL10n")); }
L10nTexts appTexts() { return required(QStringLiteral("QT40L10n")); }
std::optional<L10nTexts> appTextsOrNull() { return orNull(QStringLiteral("QT40L10n")); }
L10nTexts requireL10n() { return required(QStringLiteral("ZRB7KL10n")); }
std::optional<L10nTexts> lookupL10n() { return orNull(QStringLiteral("ZRB7KL10n")); }

// ---- the saved locale -----------------------------------------------------------------------------------

QString encodeSavedLocale(const AppLocale &locale) {
    // Encodes the string inside a one-element array and cuts off the brackets, which leaves it
    // quoted and escaped.
    auto quoted = [](const QString &s) {
        const QByteArray doc = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact); // ["..."]
        return QString::fromUtf8(doc.mid(1, doc.size() - 2));
    };
    // Put together by hand to keep the order language, script, country, which QJsonObject would
    // sort. Empty script and country are left out, so plain English is saved as
    // {"languageCode":"en"}.
    QString json = QStringLiteral("{\"languageCode\":") + quoted(locale.canonicalLanguage());
    if (!locale.scriptCode.isEmpty()) json += QStringLiteral(",\"scriptCode\":") + quoted(locale.scriptCode);
    if (!locale.countryCode.isEmpty()) json += QStringLiteral(",\"countryCode\":") + quoted(locale.canonicalCountry());
    return json + QLatin1Char('}');
}

std::optional<AppLocale> decodeSavedLocale(const QString &text) {
    if (text.isEmpty()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        AppLocale l;
        l.languageCode = o.value(QStringLiteral("languageCode")).toString();
        l.scriptCode = o.value(QStringLiteral("scriptCode")).toString();
        l.countryCode = o.value(QStringLiteral("countryCode")).toString();
        // A JSON object without a language code counts as nothing saved; it is not tried as the
        // older form.
        if (l.languageCode.isEmpty()) return std::nullopt;
        return l;
    }
    // The older form: the codes joined by "_".
    const AppLocale l = AppLocale::parse(text);
    if (l.languageCode.isEmpty()) return std::nullopt;
    return l;
}

std::optional<AppLocale> readSavedLocale() {
    const auto text = getStringPref(QStringLiteral("zyvo_locale"));
    if (!text) return std::nullopt;
    return decodeSavedLocale(*text);
}

// Stores the choice only. The holder and its listeners learn of it through changeLocale, which
// calls this.
bool saveLocale(const AppLocale &locale) { return setStringPref(QStringLiteral("zyvo_locale"), encodeSavedLocale(locale)); }

void setLocaleObserver(std::function<void(const QString &tag)> observer) { observerSlot() = std::move(observer); }

void initLocaleHolder(LocaleHolder &holder) {
    // The saved locale lives in the preferences, so they must be loaded before it is read.
    if (!preferences()) ensureSettingsLoaded();
    const auto saved = readSavedLocale();
    // With nothing saved, the holder is left without a locale and currentAppLocale goes by the
    // system's list. The observer is given "en" in that case.
    holder.setLocaleSilently(saved);
    if (observerSlot()) observerSlot()(saved ? saved->languageTag() : QStringLiteral("en"));
    if (saved) {
        // The notification comes 16 ms later, so listeners attached right after the holder is made
        // still hear of the saved locale. The holder may be gone by then, hence the guard.
        QPointer<LocaleHolder> guard(&holder);
        engine::timers().singleShot(16, &holder, [guard] {
            if (guard) guard->notifyChanged();
        });
    }
}

// Sets the locale, saves it and only then notifies, so a listener that reads the holder or the
// saved value finds the new one. A failed save still switches the language for this run and is
// reported by the result. Choosing the current locale again returns true and writes nothing.
QCoro::Task<bool> changeLocale(LocaleHolder &holder, AppLocale locale) {
    if (holder.locale() && *holder.locale() == locale) co_return true;
    holder.setLocaleSilently(locale);
    const bool saved = saveLocale(locale);
    holder.notifyChanged();
    if (observerSlot()) observerSlot()(locale.languageTag());
    co_return saved;
}

// ---- remote translations --------------------------------------------------------------------------------

QHash<QString, QHash<QString, QString>> &RemoteTranslations::table() {
    // Outer key: the hyphenated language tag; inner key: the text key. load() fills it and
    // L10nTexts::text reads it before the built-in texts.
    static QHash<QString, QHash<QString, QString>> t;
    return t;
}

void RemoteTranslations::setBaseAddress(const QString &address) { baseAddressSlot() = address; }

// An address set in code wins over the stored preference. With neither, the result is empty and
// load() gives up before it touches the network.
QString RemoteTranslations::baseAddress() {
    if (!baseAddressSlot().isEmpty()) return baseAddressSlot();
    if (auto *p = preferences()) return p->getString(QStringLiteral("cloud.baseAddress")).value_or(QString());
    return {};
}

// The tag is taken by value because the coroutine suspends and outlives the caller's string. False
// means that nothing was merged.
QCoro::Task<bool> RemoteTranslations::load(QString tag) {
    // Read before the wait below, so an address changed while waiting does not affect this
    // request.
    const QString base = baseAddress();
    if (base.isEmpty() || tag.isEmpty()) co_return false;
    QUrl url(base + QStringLiteral("/translations"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), tag);
    url.setQuery(query);
    if (!url.isValid()) co_return false;
    // The remote texts replace built-in ones later anyway; the network set-up waits for the first screen a
    // user can act on.
    co_await afterFirstScreen();

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // The reply can be destroyed while the coroutine is suspended, so the pointer is tested again
    // after the wait.
    QPointer<QNetworkReply> reply = network().get(request);
    Completer<bool> finished; // true: the reply finished; false: a wait timed out
    // Shared, because connect() copies the lambda: each copy must cancel and replace the same
    // timer.
    auto timer = std::make_shared<engine::TimerHandle>();
    auto armTimer = [timer, finished]() mutable {
        timer->cancel();
        *timer = engine::timers().singleShot(kTimeoutMs, [finished]() mutable { finished.complete(false); });
    };
    armTimer(); // connecting, sending and the answer's head
    // Every metaDataChanged restarts the full kTimeoutMs, so the limit covers each phase and not
    // the whole transfer: with one such signal, a reply may take almost twice that time.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, armTimer); // then the body
    QObject::connect(reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.complete(true); });
    const bool inTime = co_await finished.wait();
    timer->cancel();
    if (!inTime) {
        engine::zlog(QStringLiteral("RemoteTranslations.load 超时: ") + tag);
        if (reply) {
            reply->abort();
            reply->deleteLater();
        }
        co_return false;
    }
    if (!reply) co_return false;
    // The deletion happens only when control is back in the event loop, so the reply can still be
    // read below. A co_await added between here and readAll() would break that.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and is refused like any status other than 200.
    if (reply->error() != QNetworkReply::NoError || status != 200) co_return false;
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    if (!doc.isObject() || !data.isObject()) co_return false;
    const QJsonObject byTag = data.toObject();
    // Texts are stored under the tags the reply names, not the one requested, so one reply can
    // fill several languages. A tag must be in the hyphen form for text() to find it.
    for (auto it = byTag.begin(); it != byTag.end(); ++it) {
        if (!it.value().isObject()) continue;
        // Starts from a copy of what is already there: new texts replace those with the same key,
        // and keys the reply does not mention keep their earlier text.
        QHash<QString, QString> merged = table().value(it.key());
        const QJsonObject texts = it.value().toObject();
        for (auto t = texts.begin(); t != texts.end(); ++t) {
            if (t.value().isString()) merged.insert(t.key(), t.value().toString());
        }
        table().insert(it.key(), merged);
    }
    // An empty data object also ends here, and the tag then counts as loaded.
    co_return true;
}

// ---- highlight markers ----------------------------------------------------------------------------------

QList<TextSegment> splitHighlight(const QString &text) {
    // The firmware message with v2.0.1 filled in becomes three segments: the words before the
    // marker, v2.0.1 highlighted, and " or later." plain. Empty segments are left out, and a
    // closing marker without an opening one stays in the text.
    QList<TextSegment> out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QStringLiteral("<v>"), pos);
        if (open < 0) {
            out.push_back({text.mid(pos), false});
            break;
        }
        if (open > pos) out.push_back({text.mid(pos, open - pos), false});
        // The opening marker is 3 characters long and the closing one 4, which is what is added to
        // pos further down.
        const qsizetype start = open + 3;
        const qsizetype close = text.indexOf(QStringLiteral("</v>"), start);
        // With no closing marker, the rest of the text is highlighted.
        if (close < 0) {
            out.push_back({text.mid(start), true});
            break;
        }
        if (close > start) out.push_back({text.mid(start, close - start), true});
        pos = close + 4;
    }
    return out;
}

QString highlightedHtml(const QString &text, const QColor &highlight) {
    QString html;
    for (const auto &s : splitHighlight(text)) {
        // Escaping must follow the split, or the markers would no longer be found, and must
        // precede the line breaks, or the inserted break tags would be escaped and shown as text.
        QString piece = s.text.toHtmlEscaped();
        piece.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        if (s.highlighted)
            html += QStringLiteral("<span style=\"color:%1;\">").arg(highlight.name()) + piece + QStringLiteral("</span>");
        else
            html += piece;
    }
    return html;
}

} // namespace zyvo::frame

namespace zyvo::frame {
// Works like changeLocale without the save: listeners and the observer hear of English, while the
// stored choice stays and applies again at the next start. It does nothing when the holder is
// already on plain English.
void useEnglishForRun(LocaleHolder &holder) {
    const AppLocale english{QStringLiteral("en"), {}, {}};
    if (holder.locale() && *holder.locale() == english) return;
    holder.setLocaleSilently(english);
    holder.notifyChanged();
    if (observerSlot()) observerSlot()(english.languageTag());
}
} // namespace zyvo::frame
