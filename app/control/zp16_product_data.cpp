/*
 * Builds the ZP-16 struct model from the JSON schema below, fills it with default preset bytes,
 * and sends the edited preset to the device. The constructor builds the structs first, since
 * loadProductData() can only fill structs that exist. Edits live in "tmpPreset";
 * scheduleAutoSend() waits for a pause, then autoSendCurrent() copies them to "curPreset" and
 * sends that. The sending flag keeps two sends from overlapping, and lastSentBytes keeps an
 * unchanged preset from being sent twice. A failed send clears lastSentBytes and arms a retry.
 */
#include "app/control/zp16_product_data.h"

#include "app/codec/named_struct.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zyvo::control {

namespace {

// The fourth family's request number (msgId) of a preset's packaged write.
constexpr int kZp16StoredPresetCommand = 11;

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Gives an empty string for an invalid or null value, a string as it is, and a map or list as
// compact JSON. Numbers and booleans go through toString(), so 5 becomes "5";
// QJsonDocument::fromVariant() makes no document from a bare scalar and would lose them.
QString textOf(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.canConvert<QString>() && v.typeId() != QMetaType::QVariantMap && v.typeId() != QMetaType::QVariantList)
        return v.toString();
    return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
}

// The structs of the ZP-16 presets: the listed ones and the preset (2032) and flash (2034) layouts that
// hold them.
const char *kZp16Schema = R"({
 "_": {"version": 1, "build": 202610210003},
 "2020": {"id": "2020", "name": "Global Params", "_": "global parameters",
   "params": [{"type": "Uint32", "name": "version", "description": "preset key mark 0x1242"},
              {"type": "Uint32", "name": "eraseCnt", "description": "erase count"}]},
 "2021": {"id": "2021", "name": "SPstInfo", "_": "preset information",
   "params": [{"type": "Uint32", "name": "version", "description": "preset key mark 0x1242"},
              {"type": "Uint32", "name": "eraseCnt", "description": "erase count"}]},
 "2022": {"id": "2022", "name": "SPstGloble", "_": "preset global values",
   "params": [{"type": "Uint8", "name": "daw", "description": "0 Cubase, 1 FL Studio, 2 Logic, 3 Studio One, 4 Chroma Pads, 5 MIDI CC"},
              {"type": "Uint8", "name": "mackieHui", "description": "0 Mackie, 1 HUI"},
              {"type": "Uint16", "name": "bpm", "description": "40 to 240, default 100"},
              {"type": "Uint8", "name": "ch", "description": "global MIDI channel 0 to 15"}]},
 "2023": {"id": "2023", "name": "SPstJoystick", "_": "joystick",
   "params": [{"type": "Uint8", "name": "upDownMode", "description": "0 PITCH, 1 DUAL CC, 2 SINGLE CC"},
              {"type": "Uint8", "name": "leftRightMode", "description": "0 PITCH, 1 DUAL CC, 2 SINGLE CC"},
              {"type": "Uint8", "name": "upCc", "description": "controller number"},
              {"type": "Uint8", "name": "downCc", "description": "controller number"},
              {"type": "Uint8", "name": "leftCc", "description": "controller number"},
              {"type": "Uint8", "name": "rightCc", "description": "controller number"}]},
 "2024": {"id": "2024", "name": "SPstButterPer", "_": "one button direction",
   "params": [{"type": "Uint8", "name": "msg", "description": "0 MACKIE, 1 HUI, 2 CC"},
              {"type": "Uint8", "name": "cc", "description": "controller number"},
              {"type": "Uint8", "name": "release", "description": "release value"},
              {"type": "Uint8", "name": "press", "description": "press value"}]},
 "2025": {"id": "2025", "name": "SPstButtern", "_": "the six transport buttons",
   "params": [{"type": "Uint8", "name": "msg", "description": "0 MACKIE, 1 HUI, 2 CC"},
              {"type": "Uint8", "name": "ch", "description": "MIDI channel"},
              {"type": "struct", "name": "left", "id": "2024"},
              {"type": "struct", "name": "right", "id": "2024"},
              {"type": "struct", "name": "cycle", "id": "2024"},
              {"type": "struct", "name": "stop", "id": "2024"},
              {"type": "struct", "name": "play", "id": "2024"},
              {"type": "struct", "name": "record", "id": "2024"}]},
 "2032": {"id": "2032", "name": "SPst", "_": "one preset",
   "params": [{"type": "struct", "name": "info", "id": "2021"},
              {"type": "struct", "name": "global", "id": "2022"},
              {"type": "struct", "name": "joystick", "id": "2023"},
              {"type": "struct", "name": "button", "id": "2025"}]},
 "2034": {"id": "2034", "name": "SFlash", "_": "the device's stored data",
   "params": [{"type": "struct", "name": "global", "id": "2020"},
              {"type": "Array", "name": "pstUser", "size": 16, "unit": "struct", "id": "2032"}]}
})";

} // namespace

// Names the model's top-level structs and ties each to a struct id of the schema. The keys,
// "flashPonit" with its spelling included, are the ones loadProductData() and autoSendCurrent()
// look up, so they must change together.
QVariantMap zp16StructHeader() {
    auto entry = [](const char *id) {
        QVariantMap m;
        m.insert(QStringLiteral("type"), QStringLiteral("struct"));
        m.insert(QStringLiteral("id"), QString::fromLatin1(id));
        return m;
    };
    QVariantMap version;
    version.insert(QStringLiteral("version"), 1);
    // The number is too large for 32 bits, hence qint64. Version and build equal those in the
    // schema's "_" entry.
    version.insert(QStringLiteral("build"), qint64(202610210003));
    QVariantMap values;
    values.insert(QStringLiteral("flashPonit"), entry("2034"));
    values.insert(QStringLiteral("curPreset"), entry("2032"));
    values.insert(QStringLiteral("tmpPreset"), entry("2032"));
    values.insert(QStringLiteral("curGlobal"), entry("2032"));
    QVariantMap header;
    header.insert(QStringLiteral("_"), version);
    header.insert(QStringLiteral("values"), values);
    return header;
}

// Parsed once, on first use. If the parse throws, the static stays unbuilt and the next call tries
// again.
const codec::SchemaTable &zp16SchemaTable() {
    static const codec::SchemaTable table = codec::SchemaTable::fromJson(QByteArray(kZp16Schema));
    return table;
}

// The tree's storage owns the nodes; the maps and lists hold plain pointers that are good only
// while the tree lives. Nodes are allocated one by one, so they keep their address when the
// storage vector grows.
std::unique_ptr<Zp16PropertyTree> buildPropertyTree(const QVariantList &entries) {
    auto tree = std::make_unique<Zp16PropertyTree>();
    auto make = [&tree](const QString &name, const QString &path, const QString &parent) {
        tree->storage.push_back(std::make_unique<Zp16PropertyNode>());
        Zp16PropertyNode *n = tree->storage.back().get();
        n->name = name;
        n->path = path;
        n->parentPath = parent;
        return n;
    };
    // Keeps the two views in step: the map for lookup, which sorts by name, and the list for the
    // order of first appearance.
    auto link = [](Zp16PropertyNode &parent, Zp16PropertyNode *child) {
        parent.childByName.insert(child->name, child);
        parent.children.append(child);
    };
    for (const QVariant &item : entries) {
        const QVariantMap map = item.toMap();
        // The try is inside the loop so that one bad entry costs only itself. Nodes are made after
        // parsing, so an entry that fails to parse leaves none behind.
        try {
            codec::ProductDataEntry e = codec::ProductDataEntry::fromMap(map);
            // "params" may hold any value; it is kept as its text.
            e.params = textOf(map.value(QStringLiteral("params")));
            if (!e.enabled) continue;
            // With n0 to n3 as a, b, c and d, the paths are "a", "a.b", "a.b.c" and "a.b.c.d". An
            // entry creates whichever of these levels is not there yet.
            const QString p1 = e.n0, p2 = p1 + QLatin1Char('.') + e.n1, p3 = p2 + QLatin1Char('.') + e.n2,
                          p4 = p3 + QLatin1Char('.') + e.n3;
            Zp16PropertyNode *g = tree->root.childByName.value(e.n0);
            if (!g) {
                g = make(e.n0, p1, QString());
                link(tree->root, g);
                tree->byPath.emplace(p1, g);
            }
            Zp16PropertyNode *section = g->childByName.value(e.n1);
            if (!section) {
                section = make(e.n1, p2, p1);
                link(*g, section);
                tree->byPath.emplace(p2, section);
            }
            const bool isProperty = e.n2 == QLatin1String("_property_");
            // The "_property_" node is never linked into the section's children, so it can only be
            // found by its path. Looking it up by child name would miss it each time and make a
            // new node for every property.
            Zp16PropertyNode *control = isProperty ? tree->node(p3) : section->childByName.value(e.n2);
            if (!control) {
                control = make(e.n2, p3, p2);
                if (!isProperty) link(*section, control);
                tree->byPath[p3] = control;
            }
            if (!e.n3.isEmpty()) {
                // A leaf is made for each entry, but for a repeated path the first one stays:
                // emplace() does not overwrite, and the name checks below keep the later one out
                // of the lists. The later leaf remains in storage, unreachable by path.
                Zp16PropertyNode *leaf = make(e.n3, p4, p3);
                leaf->value = e.value;
                leaf->entry = e;
                tree->byPath.emplace(p4, leaf);
                if (isProperty) {
                    if (!section->propertyByName.contains(e.n3)) {
                        section->propertyByName.insert(e.n3, leaf);
                        section->properties.append(leaf);
                    }
                } else if (!control->childByName.contains(e.n3)) {
                    link(*control, leaf);
                }
            } else {
                // Without an n3 the value belongs to the control itself. Here a repeated path
                // overwrites, so the last value stays.
                control->value = e.value;
            }
        } catch (const std::exception &ex) {
            engine::zlog(QStringLiteral("initProductData ") +
                         QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact)) +
                         QLatin1Char(' ') + errorText(ex));
        }
    }
    return tree;
}

// Allocated once and never deleted, so the destructor does not run at program exit.
Zp16ProductDataController &Zp16ProductDataController::instance() {
    static Zp16ProductDataController *controller = new Zp16ProductDataController();
    return *controller;
}

// The hooks are plain function members that can be replaced after construction. The default ones
// read the link member when called, so a link may be set later; until then linkHasDevice() answers
// false and nothing is sent.
Zp16ProductDataController::Zp16ProductDataController(QObject *parent) : QObject(parent) {
    readAsset = [](const QString &asset) -> QByteArray {
        QFile file(QStringLiteral(":/") + asset);
        // The assets are a few hundred kilobytes; anything far larger is not ours.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) return QByteArray();
        return file.readAll();
    };
    linkHasDevice = [this] { return link != nullptr; };
    sendCurrentPreset = [this](QByteArray preset) -> QCoro::Task<bool> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](links::ProtocolLink *link, QByteArray preset) -> QCoro::Task<bool> {
            if (!link) co_return false;
            links::TransferOptions o;
            // The bytes are 127, 0, 0, 0; the first equals kCurrentPosition.
            o.params = QByteArray::fromHex("7f000000");
            auto sending = links::sendPackagedData(*link, kZp16StoredPresetCommand, preset, o);
            co_return co_await sending;
        }(link, std::move(preset));
    };
    buildZp16Structs();
}

// Both timer callbacks capture this, so neither may fire later. A send still waiting for its
// answer notices the destruction through its own QPointer.
Zp16ProductDataController::~Zp16ProductDataController() {
    m_debounce.cancel();
    m_retry.cancel();
}

// A failure is logged and construction goes on, which is why code that looks up a struct has to
// test it for null.
void Zp16ProductDataController::buildZp16Structs() {
    try {
        codec::buildNamedStructs(m_model, zp16StructHeader(), zp16SchemaTable());
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("structBuilder ") + errorText(e));
    }
}

// The loaded flag is set only at the end, so a failed attempt can be repeated. A repeat replaces
// the property tree and frees the former nodes, so pointers into it must not be kept across calls
// that may load.
bool Zp16ProductDataController::loadProductData() {
    if (loaded) return true;
    try {
        const QByteArray listText = readAsset ? readAsset(kZp16PropertyListAsset) : QByteArray();
        if (listText.trimmed().isEmpty()) return false;
        // Text that is not valid JSON gives a null document, which is neither array nor object and
        // ends in the throw below.
        const QJsonDocument listDoc = QJsonDocument::fromJson(listText);
        QVariantList entries;
        if (listDoc.isArray()) entries = listDoc.toVariant().toList();
        // The links' product data file carries the list under "properties".
        else if (listDoc.isObject()) entries = listDoc.object().toVariantMap().value(QStringLiteral("properties")).toList();
        else throw std::runtime_error("property list is not a JSON list");
        QVariantList enabled;
        for (const QVariant &v : entries) {
            const QVariant flag = v.toMap().value(QStringLiteral("enabled"));
            // Drops only an explicit false. An entry whose flag is absent or not a boolean goes on
            // to buildPropertyTree(), which goes by the parsed value.
            if (flag.isValid() && flag.typeId() == QMetaType::Bool && !flag.toBool()) continue;
            enabled << v;
        }
        m_tree = buildPropertyTree(enabled);

        // A missing asset reads as empty text, which gives a null document and so fails the array
        // test.
        const QJsonDocument dataDoc = QJsonDocument::fromJson(readAsset ? readAsset(kZp16DefaultDataAsset) : QByteArray());
        if (!dataDoc.isArray()) throw std::runtime_error("default data is not a JSON list");
        QByteArray bytes;
        // Keeps the low eight bits: 255 and -1 both give the byte 0xFF, and 256 gives 0. An
        // element that is not a number counts as 0.
        for (const QJsonValue &v : dataDoc.array()) bytes.append(char(v.toInt() & 0xFF));
        // The edited preset, the current one and each stored user preset start from the same
        // bytes. lastSentBytes is left alone, so the first automatic send is not skipped merely
        // because the edited and current presets are equal.
        if (auto *tmp = m_model.structByKey(QStringLiteral("tmpPreset"))) tmp->fromBytesPadded(bytes, tmp->byteSize());
        if (auto *cur = m_model.structByKey(QStringLiteral("curPreset"))) cur->fromBytesPadded(bytes, cur->byteSize());
        if (auto *flash = m_model.structByKey(QStringLiteral("flashPonit"))) {
            if (auto *users = dynamic_cast<codec::NamedStruct *>(flash->childByKey(QStringLiteral("pstUser")))) {
                for (const QString &key : users->keys()) {
                    if (auto *p = users->childByKey(key)) p->fromBytesPadded(bytes, p->byteSize());
                }
            }
        }
        loaded = true;
        return true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("loadProductData error ") + errorText(e));
        return false;
    }
}

// Asked when the timer fires, not when it is set, so the state at that moment decides.
// linkHasDevice is tested before the call because calling an empty std::function throws.
bool Zp16ProductDataController::canAutoSend() const {
    return autoSendEnabled && selectedPosition == kCurrentPosition && busyCount == 0 && !sending && linkHasDevice &&
           linkHasDevice();
}

// Restarts the wait at each change: changes at 0, 200 and 400 ms lead to one attempt, at 900 ms.
void Zp16ProductDataController::scheduleAutoSend() {
    m_debounce.cancel();
    m_debounce = engine::timers().singleShot(kDebounceMs, this, [this] { autoSendCurrent(); });
}

// Returns without a signal when sending is not allowed, a struct is absent or the bytes equal the
// last ones sent. Otherwise it sends a snapshot of "tmpPreset", which may be edited further while
// the answer is awaited.
QCoro::Task<void> Zp16ProductDataController::autoSendCurrent() {
    const QPointer<QObject> alive(this);
    auto *tmp = m_model.structByKey(QStringLiteral("tmpPreset"));
    auto *cur = m_model.structByKey(QStringLiteral("curPreset"));
    if (!canAutoSend() || !tmp || !cur) co_return;
    const QByteArray bytes = tmp->toBytes();
    if (lastSentBytes && *lastSentBytes == bytes) co_return;
    // This and the two lines after it must come before the co_await: other calls run while this
    // one is suspended, and the sending flag is what turns them away. "curPreset" keeps these
    // bytes even if the send fails.
    cur->fromBytes(bytes);
    lastSentBytes = bytes;
    sending = true;
    bool ok = false;
    try {
        const QByteArray preset = cur->toBytes();
        ok = co_await sendCurrentPreset(preset);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("autoSendCurrent: ") + errorText(e));
        ok = false;
    }
    // The controller may have been destroyed during the wait. Its members, and tmp, which points
    // into its model, must not be touched before this test.
    if (!alive) co_return;
    sending = false;
    if (ok) {
        m_retry.cancel();
        // Catches edits made during the send, whose own timer may have fired and been turned away
        // by the sending flag. If A was sent and the preset now holds B, a new wait starts for B.
        const QByteArray confirmed = tmp->toBytes();
        if (confirmed != bytes) scheduleAutoSend();
    } else {
        // The next try must send again even though nothing changed since this one.
        lastSentBytes.reset();
        // Replaces an earlier retry so that at most one is waiting. The retry runs the whole
        // function again, so it checks the conditions anew and sends the preset as it is by then.
        m_retry.cancel();
        m_retry = engine::timers().singleShot(kRetryMs, this, [this] { autoSendCurrent(); });
    }
    // Comes last so that listeners see the settled state: the sending flag is down and a retry, if
    // needed, is already armed.
    emit sent(ok);
}

} // namespace zyvo::control
