/*
 * Turns product manifests, held as variant maps, into registered product definitions, and answers
 * questions that depend on them: home pages, preset-file descriptions, name patterns and link
 * set-up. A manifest function fills a map, readProductManifest checks and converts it, and
 * buildDescriptor registers the result, which a function-local static then keeps for later calls.
 * Loading the library only queues three registrars; the descriptors are built when those run or
 * when something asks earlier. Page factories are looked up when a page is built, so a family may
 * register its factory after its descriptor exists.
 */
#include "app/control/product_descriptors.h"

#include "app/control/midi_link_state.h"
#include "app/frame/l10n.h"
#include "app/frame/startup.h"
#include "app/links/device_events.h"
#include "app/controls/widget_handles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace zyvo::control {

namespace {

// QVariantMap::value gives an invalid variant for a missing key, so the readers below treat an
// absent key and an explicit null alike.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Decides by stored type, not by convertibility: a bool or a numeric string such as "48" is
// refused.
bool isIntValue(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // 48.0 survives the round trip through qint64 and counts as an integer; 48.5 comes back as
        // 48.0 and is refused.
        return d == double(qint64(d)); // JSON numbers arrive as doubles
    }
    default:
        return false;
    }
}

// Does not return, so the readers can use the value right after their check. An invalid variant
// has no type name to print, hence the "null" text.
[[noreturn]] void typeError(const QString &key, const QVariant &v) {
    throw ManifestTypeError(QStringLiteral("manifest key \"%1\": unexpected value of type %2")
                                .arg(key, QString::fromLatin1(v.typeName() ? v.typeName() : "null"))
                                .toStdString());
}

// Absent or null gives nullopt, and the caller picks the default; a value of another kind throws
// instead of being converted to text.
std::optional<QString> optText(const QVariantMap &m, const QString &key) {
    const QVariant v = m.value(key);
    if (isNullValue(v)) return std::nullopt;
    if (v.typeId() != QMetaType::QString) typeError(key, v);
    return v.toString();
}

std::optional<int> optInt(const QVariantMap &m, const QString &key) {
    const QVariant v = m.value(key);
    if (isNullValue(v)) return std::nullopt;
    if (!isIntValue(v)) typeError(key, v);
    return int(v.toLongLong());
}

// Takes both forms a list can have: the QStringList that shippedManifest stores and a QVariantList
// of strings. One element of another kind rejects the whole manifest, while a missing key is just
// an empty list.
QStringList textList(const QVariantMap &m, const QString &key) {
    const QVariant v = m.value(key);
    if (isNullValue(v)) return {};
    if (v.typeId() == QMetaType::QStringList) return v.toStringList();
    if (v.typeId() != QMetaType::QVariantList) typeError(key, v);
    QStringList out;
    for (const QVariant &item : v.toList()) {
        if (item.typeId() != QMetaType::QString) typeError(key, item);
        out << item.toString();
    }
    return out;
}

// The stored type must be exactly F. A bare lambda or function pointer put into the variant is
// refused, so wrap it in the std::function type before QVariant::fromValue.
template <typename F>
std::optional<F> optCallable(const QVariantMap &m, const QString &key) {
    const QVariant v = m.value(key);
    if (isNullValue(v)) return std::nullopt;
    if (v.metaType() != QMetaType::fromType<F>()) typeError(key, v);
    return v.value<F>();
}

// A local static, so the map is constructed on first use even if a family registers its factory
// during static initialisation.
QMap<QString, FamilyPageFactory> &pageFactories() {
    static QMap<QString, FamilyPageFactory> factories;
    return factories;
}

// Captures copies of the key and model and searches the factories only when the page is wanted. A
// key without a factory, or with an empty one, ends in the placeholder.
ProductPageBuilder familyPageBuilder(const QString &familyKey, const QString &model) {
    return [familyKey, model]() -> QWidget * {
        const auto it = pageFactories().constFind(familyKey);
        if (it != pageFactories().constEnd() && *it) return (*it)(model);
        return buildPlaceholderPage();
    };
}

// The values in which the shipped products differ. The manifest functions fill it by position, so
// a reordered field would silently swap strings.
struct ShippedProduct {
    QString familyKey;
    QString model;
    QString name;
    QString code;
    QString logo;
    QStringList bleNames;
    QString prefix;
};

// familyKey does not become a manifest key; it only selects the page factory. One name list serves
// both Bluetooth and USB.
QVariantMap shippedManifest(const ShippedProduct &p) {
    QVariantMap version{{"start", 0},
                        {"end", -1},
                        {"descript", QString()},
                        {"param", QVariantMap()},
                        {"homePage", QVariant::fromValue(familyPageBuilder(p.familyKey, p.model))}};
    // Integers, because the reader refuses identifier elements of another kind; the same three
    // bytes are its fallback.
    QVariantList midiId{0x00, 0x21, 0x7A};
    return QVariantMap{{"name", p.name},
                       {"code", p.code},
                       {"midiId", midiId},
                       {"midiExID", 48},
                       {"protocolVersion", 2},
                       {"logo", p.logo},
                       {"type", 106},
                       {"bleNames", p.bleNames},
                       {"usbNames", p.bleNames},
                       {"prefix", p.prefix},
                       {"version", QVariantList{version}}};
}

QList<frame::AppLocale> locales(const QStringList &tags) {
    QList<frame::AppLocale> out;
    for (const QString &t : tags) out << frame::AppLocale::parse(t);
    return out;
}

// The manifest is read before the localisation module and the product are registered, so a
// ManifestTypeError leaves neither behind.
ProductDescriptor buildDescriptor(const QVariantMap &manifest, const QString &l10nModule, const QStringList &localeTags,
                                  bool firstFamily, bool cloudSecretAfterAppend) {
    auto &registry = links::ProductRegistry::shared();
    ProductDescriptor d;
    d.definition = std::make_shared<links::ProductDefinition>(readProductManifest(manifest));
    frame::registerLocalisationModule({l10nModule, locales(localeTags)});
    if (firstFamily) {
        // The first family's chain views are built by its pages; the marker says they exist.
        d.definition->familyViews = std::make_shared<QString>(QStringLiteral("qt_40"));
        d.definition->cloudSecret = d.definition->code;
    }
    registry.registerProduct(d.definition);
    // Unlike the first family's, this secret is set after registration, so registerProduct is
    // called while the definition still has what the manifest gave: for the shipped manifests,
    // none. With both flags false it stays that way.
    if (cloudSecretAfterAppend) d.definition->cloudSecret = d.definition->code;
    return d;
}

const QStringList kTenLocales{"de", "en", "es", "fr", "it", "ko", "pt", "ru", "zh", "zh_Hant"};

// One model for the whole process, empty until one is stored. The suffix functions read it on each
// call, so a change shows at once.
std::optional<frame::ProductEnum> &appModel() {
    static std::optional<frame::ProductEnum> model;
    return model;
}

} // namespace

frame::ZyvoProductType categoryOfCode(int code) { return frame::byCode<frame::ZyvoProductType>(code); }

frame::ZyvoProductType productCategory(const links::ProductDefinition &product) { return categoryOfCode(product.type); }

// Works on local values up to the end, so a throw leaves no half-read definition. With several
// wrong keys, the first one checked here is the one reported.
links::ProductDefinition readProductManifest(const QVariantMap &m) {
    // 1. version entries
    const QVariant versions = m.value(QStringLiteral("version"));
    // No allowance for null here: a missing list throws. An empty list passes, and productHomePage
    // then uses the product's own builder.
    if (versions.typeId() != QMetaType::QVariantList) typeError(QStringLiteral("version"), versions);
    std::vector<ProductVersionEntry> entries;
    for (const QVariant &item : versions.toList()) {
        if (item.typeId() != QMetaType::QVariantMap) typeError(QStringLiteral("version"), item);
        const QVariantMap e = item.toMap();
        // These three reads serve only as type checks; their results are not kept in the entry.
        optInt(e, QStringLiteral("start"));
        optInt(e, QStringLiteral("end"));
        optText(e, QStringLiteral("descript"));
        auto home = optCallable<ProductPageBuilder>(e, QStringLiteral("homePage"));
        // Each entry needs a page builder, so here even a missing or null value is an error. The
        // request hook below may be absent and becomes an empty function.
        if (!home) typeError(QStringLiteral("homePage"), e.value(QStringLiteral("homePage")));
        auto request = optCallable<ProductPageRequest>(e, QStringLiteral("onHomePageRequest"));
        entries.push_back({*home, request.value_or(ProductPageRequest()), nullptr});
    }
    // 2.-4. the product keys, checked before anything is built
    const auto name = optText(m, QStringLiteral("name"));
    const auto prefix = optText(m, QStringLiteral("prefix"));
    const auto code = optText(m, QStringLiteral("code"));
    const QVariant midiId = m.value(QStringLiteral("midiId"));
    // Stays in force when the key is missing, the list is empty or a byte lies outside 0..127.
    QByteArray id = QByteArray::fromHex("00217a");
    if (!isNullValue(midiId)) {
        if (midiId.typeId() != QMetaType::QVariantList) typeError(QStringLiteral("midiId"), midiId);
        QByteArray bytes;
        // A byte out of range does not end the loop, so later elements are still type-checked:
        // {0x00, 0x80} falls back to the default, while {0x80, "x"} throws.
        bool valid = true;
        for (const QVariant &b : midiId.toList()) {
            if (!isIntValue(b)) typeError(QStringLiteral("midiId"), b);
            const qint64 v = b.toLongLong();
            valid = valid && v >= 0 && v <= 0x7F; // identifier bytes are SysEx data bytes
            bytes.append(char(v));
        }
        if (valid && !bytes.isEmpty()) id = bytes;
    }
    const auto midiExID = optInt(m, QStringLiteral("midiExID"));
    const auto protocolVersion = optInt(m, QStringLiteral("protocolVersion"));
    const auto logo = optText(m, QStringLiteral("logo"));
    const auto type = optInt(m, QStringLiteral("type"));
    const QStringList ble = textList(m, QStringLiteral("bleNames"));
    const QStringList usb = textList(m, QStringLiteral("usbNames"));
    const QVariant processor = m.value(QStringLiteral("processor"));
    // Only the kind is checked; the map itself is passed on as it is.
    if (!isNullValue(processor) && processor.typeId() != QMetaType::QVariantMap)
        typeError(QStringLiteral("processor"), processor);
    const auto cloudSecret = optText(m, QStringLiteral("cloudSecret"));
    const auto homePage = optCallable<ProductPageBuilder>(m, QStringLiteral("homePage"));

    // 5. the definition
    links::ProductDefinition p = links::ProductDefinition::fromManifest(m);
    // From here on the checked values replace whatever fromManifest put into these fields. Missing
    // texts become empty and missing numbers 0, except the type, which becomes -1.
    p.name = name.value_or(QString());
    p.code = code.value_or(QString());
    p.prefix = prefix.value_or(QString());
    // "pVelqor" gives "pVelqor_show", an empty prefix gives "_show", and a missing one gives
    // "null_show".
    p.showKey = prefix.value_or(QStringLiteral("null")) + QStringLiteral("_show");
    p.midiId = id;
    p.midiExID = midiExID.value_or(0);
    p.protocolVersion = protocolVersion.value_or(0);
    p.logo = logo.value_or(QString());
    p.type = type.value_or(-1);
    p.bleNames = ble;
    p.usbNames = usb;
    p.param = m.value(QStringLiteral("param"));
    // Both productPages calls reach the same record inside the definition, so the entries and the
    // fallback builder are kept together.
    productPages(p).versions = std::move(entries);
    p.processor = processor;
    p.cloudSecret = cloudSecret;
    productPages(p).homePage = homePage.value_or(ProductPageBuilder(&buildPlaceholderPage));
    return p;
}

// Replaces an earlier factory for the key. Pages already cached in a version entry are not
// rebuilt.
void setFamilyHomePageFactory(const QString &familyKey, FamilyPageFactory factory) {
    pageFactories()[familyKey] = std::move(factory);
}

QWidget *buildPlaceholderPage() { return controls::makePlaceholderPage(); }

QWidget *productHomePage(links::ProductDefinition *product) {
    if (!product) return buildPlaceholderPage();
    auto &pages = productPages(*product);
    // Nothing is cached or marked on this path, so each call runs the builder again.
    if (pages.versions.empty()) return pages.homePage ? pages.homePage() : buildPlaceholderPage();
    // Later entries are not consulted. The reference points into the vector, so the request hook
    // must not add or remove entries.
    auto &entry = pages.versions.front();
    // Runs on every opening, also when the page already exists, and before a first build.
    if (entry.onHomePageRequest) entry.onHomePageRequest();
    // The entry holds a plain pointer and cannot notice that the widget was deleted, so whoever
    // shows the page must keep it alive as long as the product may be opened again.
    if (!entry.cachedPage) {
        entry.cachedPage = entry.homePage ? entry.homePage() : buildPlaceholderPage();
        // Marked once, together with the build; a product without a code stays unmarked.
        if (!product->code.isEmpty()) controls::markPageProduct(entry.cachedPage, product->code);
    }
    return entry.cachedPage;
}

QVariantMap qt40Manifest() {
    return shippedManifest({"qt_40", "QT_40", "QT-40", "ZQT-40", "assets/image/logo/effects/qt40.png",
                            {"QT-40", ".*QT-40.*"}, "pVelqor"});
}
QVariantMap vk5aManifest() {
    return shippedManifest({"vk5a", "ZVK_5A", "VELQOR", "ZVK-5A", "assets/image/logo/effects/vk5a.png",
                            {".*ZYVO ZVK-5A.*"}, "pVelqor"});
}
// Shares the "vk5a" family key, so both models use one page factory, which tells them apart by the
// model text it is given.
QVariantMap vk5mManifest() {
    return shippedManifest({"vk5a", "ZVK_5M", "VELQOR", "ZVK-5M", "assets/image/logo/effects/zvk_5m.png",
                            {".*ZYVO ZVK-5M.*", ".*ZVK-5M.*"}, "pVelqor"});
}
QVariantMap rb7kManifest() {
    return shippedManifest({"rb7k", "ZRB_7K", "TARNEL", "ZRB-7K", "assets/image/logo/effects/zrb_7k.png",
                            {".*ZRB-7K.*", ".*ZYVO TARNEL.*"}, "pTarnel"});
}

// The static is built by the first call, and later calls return the same object. If building
// throws, the static stays unset and the next call tries again.
ProductDescriptor &qt40Descriptor() {
    static ProductDescriptor d = buildDescriptor(qt40Manifest(), QStringLiteral("QT40L10n"), kTenLocales, true, false);
    return d;
}
ProductDescriptor &vk5aDescriptor() {
    static ProductDescriptor d = buildDescriptor(vk5aManifest(), QStringLiteral("ZVK5AL10n"), {"en", "zh"}, false, false);
    return d;
}
// No registrar builds this one; modelNamePatterns does when asked for ZVK_5M. It names the same
// localisation module as vk5aDescriptor.
ProductDescriptor &vk5mDescriptor() {
    static ProductDescriptor d = buildDescriptor(vk5mManifest(), QStringLiteral("ZVK5AL10n"), {"en", "zh"}, false, false);
    return d;
}
ProductDescriptor &rb7kDescriptor() {
    static ProductDescriptor d =
        buildDescriptor(rb7kManifest(), QStringLiteral("ZRB7KL10n"), {"en", "zh", "zh_Hant"}, false, true);
    return d;
}

// Called during library load and also public, so the flag keeps a second call from queuing the
// registrars twice. The lambdas put off building the descriptors until the sequence runs them.
void addFamilyProductRegistrars() {
    static bool added = false;
    if (added) return;
    added = true;
    frame::addProductRegistrar(1, [] { qt40Descriptor(); });
    frame::addProductRegistrar(2, [] { vk5aDescriptor(); });
    frame::addProductRegistrar(3, [] { rb7kDescriptor(); });
}

namespace {
// The start-up sequence reads its registrars when it runs; the library adds ours when it is loaded.
const bool g_registrarsAdded = (addFamilyProductRegistrars(), true);
} // namespace

// ---------------------------------------------------------------- preset-file descriptors

std::optional<PresetFileInfo> qt40PresetFileInfo(bool deviceConnected, const std::optional<QString> &firmware) {
    // Checked first, so that asking without a device does not build the descriptor.
    if (!deviceConnected || !firmware) return std::nullopt;
    const auto &p = *qt40Descriptor().definition;
    PresetFileInfo info;
    info.productType = frame::productTypeLabel(productCategory(p));
    info.productModel = p.code;
    info.firmwareVersion = firmware;
    info.presetSuffix = QStringLiteral("qt40Preset");
    info.allPresetSuffix = QStringLiteral("qt40AllPreset");
    // factoryPresetTotal is left unset, so both JSON forms write it as null.
    info.userPresetTotal = 297;
    info.presetScenes = 3;
    info.productDisplayName = p.name;
    return info;
}

// The keys are spelled exactly as in presetFileInfoToJsonText; change them in both places or the
// two forms no longer agree.
QVariantMap presetFileInfoToJson(const PresetFileInfo &info) {
    return QVariantMap{{"productType", info.productType},
                       {"productModel", info.productModel},
                       {"productFiremwareVersion", info.firmwareVersion ? QVariant(*info.firmwareVersion) : QVariant()},
                       {"presetSuffix", info.presetSuffix},
                       {"allPresetSuffix", info.allPresetSuffix},
                       {"productDisplayName", info.productDisplayName},
                       {"userPresetTotal", info.userPresetTotal},
                       {"factoryPresetTotal", info.factoryPresetTotal ? QVariant(*info.factoryPresetTotal) : QVariant()},
                       {"presetSence", info.presetScenes}};
}

QString presetFileInfoToJsonText(const PresetFileInfo &info) {
    // Written by hand: the file keeps its key order, which a JSON object map would sort.
    auto text = [](const std::optional<QString> &s) {
        if (!s) return QStringLiteral("null");
        // A JSON document holds an array or object, not a bare string, so the text is wrapped in
        // an array to get Qt's escaping and the two brackets are cut off: ["a\"b"] becomes "a\"b".
        // This relies on the compact form, which adds no line breaks.
        const QByteArray quoted = QJsonDocument(QJsonArray{*s}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    };
    auto number = [](const std::optional<int> &n) { return n ? QString::number(*n) : QStringLiteral("null"); };
    QStringList parts;
    parts << QStringLiteral("\"productType\":") + text(info.productType)
          << QStringLiteral("\"productModel\":") + text(info.productModel)
          << QStringLiteral("\"productFiremwareVersion\":") + text(info.firmwareVersion)
          << QStringLiteral("\"presetSuffix\":") + text(info.presetSuffix)
          << QStringLiteral("\"allPresetSuffix\":") + text(info.allPresetSuffix)
          << QStringLiteral("\"productDisplayName\":") + text(info.productDisplayName)
          << QStringLiteral("\"userPresetTotal\":") + number(info.userPresetTotal)
          << QStringLiteral("\"factoryPresetTotal\":") + number(info.factoryPresetTotal)
          << QStringLiteral("\"presetSence\":") + number(info.presetScenes);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// ---------------------------------------------------------------- model set-up

std::optional<frame::ProductEnum> appProductModel() { return appModel(); }
void setAppProductModel(std::optional<frame::ProductEnum> model) { appModel() = model; }

// An empty model compares unequal to ZVK_5M, so before set-up, as for any other model, the 5A
// suffix is returned.
QString vk5PresetSuffix() {
    return appModel() == frame::ProductEnum::ZVK_5M ? QStringLiteral("ampvk5mPreset") : QStringLiteral("ampvk5aPreset");
}
QString vk5AllPresetSuffix() {
    return appModel() == frame::ProductEnum::ZVK_5M ? QStringLiteral("ampvk5mAllPreset")
                                                    : QStringLiteral("ampvk5aAllPreset");
}

QStringList modelNamePatterns(std::optional<frame::ProductEnum> model) {
    QStringList all;
    if (model == frame::ProductEnum::ZVK_5A) {
        const auto &p = *vk5aDescriptor().definition;
        all = p.bleNames + p.usbNames;
    } else if (model == frame::ProductEnum::ZVK_5M) {
        const auto &p = *vk5mDescriptor().definition;
        all = p.bleNames + p.usbNames;
    } else {
        // No model, or one outside this pair, gets a fixed pattern without building a descriptor.
        all = {QStringLiteral(".*ZYVO ZVK-5A.*")};
    }
    // The shipped products list the same names for Bluetooth and USB, so ZVK_5M joins four
    // patterns and keeps two. A set would lose the order.
    QStringList out;
    for (const QString &s : all) {
        if (!out.contains(s)) out << s;
    }
    return out;
}

// The patterns come from the argument, not from the stored model, which is written last: code that
// runs during the attach still sees the previous model.
void setUpModelLink(frame::ProductEnum model) {
    links::LinkOptions options = links::familyLinkOptions(modelNamePatterns(model));
    options.midiId = QByteArray::fromHex("00217a");
    auto &hub = links::DeviceEventHub::shared();
    hub.attach(links::sharedProtocolLink(), links::DeviceTransports::shared(), options);
    installMidiLinkActiveProvider(links::DeviceTransports::shared());
    setAppProductModel(model);
}

} // namespace zyvo::control
