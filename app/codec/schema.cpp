/*
 * Builds trees of codec fields from a schema table, either parsed from JSON or the built-in one
 * made by makeKob90r. buildStruct looks up an entry and has buildParam create a child for each
 * parameter; buildParam turns to buildArray or back to buildStruct for nested kinds, passing depth
 * along to stop endless recursion. Children are added in parameter order, which is also the
 * encoding order, then the layout is computed and default bytes are decoded. A parameter value of
 * the wrong type throws CodecTypeError, whereas an unknown type name is logged and left out.
 */
#include "app/codec/schema.h"

#include "engine/logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

#include <cmath>

namespace zyvo::codec {

// A failure returns an empty table and fills error if one is given; success leaves error
// untouched, so a caller that tests it should pass it in empty. Valid JSON such as [1] fails too,
// with "not an object".
SchemaTable SchemaTable::fromJson(const QByteArray &json, QString *error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not an object");
        return {};
    }
    return SchemaTable(doc.object().toVariantMap());
}

QStringList SchemaTable::ids() const {
    QStringList out;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        // makeKob90r keeps a version and a build number under "_", which describe the table rather
        // than a struct.
        if (it.key() != QStringLiteral("_")) out << it.key();
    }
    return out;
}

namespace {

// Schema nesting deeper than this can only come from an entry that contains itself.
constexpr int kMaxSchemaDepth = 32;

bool isIntegral(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    // JSON numbers can arrive as doubles, so a whole one counts as an integer: 7.0 passes, 7.5
    // does not. The bound of 2^31 keeps a double within range when intParam narrows it to int.
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::isfinite(d) && std::floor(d) == d && std::abs(d) < 2147483648.0;
    }
    default: return false;
    }
}

// A missing or null value yields fallback, or throws when required is set. A value that is present
// but not integral throws either way, so a size given as the text "3" is not converted.
int intParam(const QVariantMap &param, const QString &key, int fallback, bool required = false) {
    const auto it = param.constFind(key);
    if (it == param.cend() || it->isNull()) {
        if (required)
            throw CodecTypeError(QStringLiteral("type 'Null' is not a subtype of type 'int' (%1)").arg(key));
        return fallback;
    }
    if (!isIntegral(*it))
        throw CodecTypeError(QStringLiteral("type '%1' is not a subtype of type 'int' (%2)")
                                 .arg(QString::fromLatin1(it->typeName()), key));
    return int(it->toLongLong());
}

QString textParam(const QVariantMap &param, const QString &key) {
    const auto it = param.constFind(key);
    if (it == param.cend() || it->isNull()) return {};
    if (it->typeId() != QMetaType::QString)
        throw CodecTypeError(QStringLiteral("type '%1' is not a subtype of type 'String' (%2)")
                                 .arg(QString::fromLatin1(it->typeName()), key));
    return it->toString();
}

std::unique_ptr<NamedStruct> buildStruct(const SchemaTable &table, const QString &id, int depth);

std::unique_ptr<NamedStruct> buildArray(const SchemaTable &table, const QString &unit, int size,
                                        const QString &id, int depth) {
    if (unit == QStringLiteral("Char")) return std::make_unique<CharArrayField>(size);
    // A struct array needs an id to know its element; without one it ends up as plain bytes, as
    // does an unknown unit, which is also logged. So unit "struct" with size 5 and no id gives
    // five bytes keyed "0" to "4".
    const bool ofRecords = unit == QStringLiteral("struct") && !id.isEmpty();
    if (unit != QStringLiteral("Float32") && !ofRecords) {
        if (unit != QStringLiteral("Uint8") && unit != QStringLiteral("struct"))
            engine::zlog(QStringLiteral("arrayBuilder ") + unit);
        // Bytes are the common array: one block instead of a field, a key and a hash entry per byte.
        return NamedStruct::makeByteArray(size);
    }
    if (unit == QStringLiteral("Float32")) return NamedStruct::makeFloat32Array(size);
    auto s = std::make_unique<NamedStruct>();
    // Every element is built afresh because it must own its nodes. Passing depth + 1 makes an
    // entry that reaches itself through an array run into the depth limit too.
    for (int i = 0; i < size; ++i) s->addChild(QString::number(i), buildStruct(table, id, depth + 1));
    s->computeLayout();
    return s;
}

std::unique_ptr<StructNode> buildParam(const SchemaTable &table, const QVariantMap &param, int depth,
                                       bool *skipped) {
    *skipped = false;
    const QString type = textParam(param, QStringLiteral("type"));
    // -1 means that no bit count was given. Just Uint8, Uint16 and Uint32 pass it on; for other
    // types a bits value is checked for its kind and then unused.
    const int bits = intParam(param, QStringLiteral("bits"), -1);
    if (type == QStringLiteral("Uint8")) return std::make_unique<Uint8Field>(0, bits);
    if (type == QStringLiteral("Uint16")) return std::make_unique<Uint16Field>(0, bits);
    if (type == QStringLiteral("Uint32")) return std::make_unique<Uint32Field>(0, bits);
    if (type == QStringLiteral("Int8")) return std::make_unique<Int8Field>(0);
    if (type == QStringLiteral("Int16")) return std::make_unique<Int16Field>(0);
    if (type == QStringLiteral("Int32")) return std::make_unique<Int32Field>(0);
    if (type == QStringLiteral("Float32")) return std::make_unique<Float32Field>(0.0);
    if (type == QStringLiteral("Float64")) return std::make_unique<Float64Field>(0.0);
    if (type == QStringLiteral("MidiUint14")) return std::make_unique<MidiUint14Field>(0, ByteOrder::Little);
    if (type == QStringLiteral("MidiUint14B")) return std::make_unique<MidiUint14Field>(0, ByteOrder::Big);
    if (type == QStringLiteral("MidiUint28")) return std::make_unique<MidiUint28Field>(0, ByteOrder::Little);
    if (type == QStringLiteral("MidiUint28B")) return std::make_unique<MidiUint28Field>(0, ByteOrder::Big);
    if (type == QStringLiteral("struct")) return buildStruct(table, textParam(param, QStringLiteral("id")), depth + 1);
    if (type == QStringLiteral("Array")) {
        // size has no fallback, unlike bits: a guessed length would move the fields that follow.
        const int size = intParam(param, QStringLiteral("size"), 0, true);
        if (size < 0) throw CodecTypeError(QStringLiteral("negative array size %1").arg(size));
        return buildArray(table, textParam(param, QStringLiteral("unit")), size, textParam(param, QStringLiteral("id")),
                          depth);
    }
    engine::zlog(QStringLiteral("unknow type ") + type);
    *skipped = true;
    return nullptr;
}

std::unique_ptr<NamedStruct> buildStruct(const SchemaTable &table, const QString &id, int depth) {
    // The outermost entry has depth 0, so depth 32 is still built and 33 throws. An entry that
    // contains itself thus ends in an error instead of exhausting the stack.
    if (depth > kMaxSchemaDepth)
        throw CodecTypeError(QStringLiteral("schema entry %1 nests deeper than %2 levels").arg(id).arg(kMaxSchemaDepth));
    auto s = std::make_unique<NamedStruct>();
    const QVariantMap entry = table.entry(id);
    const auto paramsIt = entry.constFind(QStringLiteral("params"));
    if (paramsIt == entry.cend() || paramsIt->isNull()) return s;
    const QVariantList params = paramsIt->toList();
    for (const QVariant &pv : params) {
        const QVariantMap param = pv.toMap();
        bool skipped = false;
        auto child = buildParam(table, param, depth, &skipped);
        if (skipped) continue;
        // Two parameters with the same name both keep their place in the encoding, but a lookup by
        // name finds the later one.
        s->addChild(textParam(param, QStringLiteral("name")), std::move(child));
    }
    // The layout comes before the defaults because decoding places values by it. Nested structs
    // have already decoded their own defaults by now, so those of this entry go on top of them.
    s->computeLayout();
    const auto defIt = entry.constFind(QStringLiteral("defaultBytes"));
    if (defIt != entry.cend() && !defIt->isNull()) {
        const QVariantList list = defIt->toList();
        QByteArray bytes;
        bytes.reserve(list.size());
        // Keeps the low eight bits: 300 is stored as 44 and -1 as 255.
        for (const QVariant &b : list) bytes.append(char(b.toInt() & 0xFF));
        s->fromBytes(bytes);
    }
    return s;
}

} // namespace

std::unique_ptr<NamedStruct> buildStructFromSchema(const SchemaTable &table, const QString &id) {
    return buildStruct(table, id, 0);
}

std::unique_ptr<NamedStruct> buildSchemaArray(const SchemaTable &table, const QString &unit, int size,
                                              const QString &id) {
    // A negative size becomes 0 here, whereas in a schema parameter it throws.
    return buildArray(table, unit, std::max(size, 0), id, 0);
}

// ---- The KOB90R table ----

namespace {

// This and the helpers below produce maps of the same shape as the JSON form, so buildParam reads
// both alike. Their key names must match the ones it looks up.
QVariantMap p(const char *type, const char *name) {
    return {{QStringLiteral("type"), QString::fromLatin1(type)}, {QStringLiteral("name"), QString::fromLatin1(name)}};
}
QVariantMap u8(const char *name) { return p("Uint8", name); }
QVariantMap bits8(const char *name, int bits) {
    QVariantMap m = u8(name);
    m.insert(QStringLiteral("bits"), bits);
    return m;
}
QVariantMap st(const char *name, const char *id) {
    QVariantMap m = p("struct", name);
    m.insert(QStringLiteral("id"), QString::fromLatin1(id));
    return m;
}
QVariantMap arr(const char *name, int size, const char *unit = "Uint8") {
    QVariantMap m = p("Array", name);
    m.insert(QStringLiteral("size"), size);
    m.insert(QStringLiteral("unit"), QString::fromLatin1(unit));
    return m;
}
QVariantList u8s(std::initializer_list<const char *> names) {
    QVariantList l;
    for (const char *n : names) l << u8(n);
    return l;
}
QVariantMap entry(const char *id, const char *name, const QVariantList &params) {
    return {{QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("name"), QString::fromLatin1(name)},
            {QStringLiteral("params"), params}};
}

QVariantList presetParams() {
    // The blocks from cmp to cab are each one byte longer than their namesakes in entry 1011: cmp
    // has 5 against 4, eq 13 against 12. List order is encoding order, so a field inserted in the
    // middle moves those after it.
    QVariantList l{st("head", "1013"), arr("wah", 3), arr("cmp", 5), arr("efx", 7), arr("amp", 9), arr("eq", 13),
                   arr("ng", 5),       arr("mod", 7), arr("dly", 9), arr("rvb", 5), arr("cab", 7), arr("sr", 3)};
    l << u8s({"master", "delayTimeFlag", "bpmH", "bpmL", "bitCtrl"});
    l << arr("link", 11) << arr("userName", 16) << arr("swsel", 3);
    l << u8s({"pdsel1", "pdsel2", "version"});
    l << p("Uint16", "scene1") << p("Uint16", "scene2") << p("Uint16", "scene3");
    return l;
}

// The part of the two controller maps after their block lists.
QVariantList midiCcCommon() {
    // These fields take 51 bytes and end both 1011 and 2011, so a change here alters both layouts.
    QVariantList l = u8s({"master", "mselect", "pedal", "scene", "drumenable", "drumtype", "drumlevel", "looplevel",
                          "loopstate", "auxeq", "presetrange", "micvolume", "micmute"});
    l << arr("usbrount", 4) << u8("aux_mute") << u8("aux_phase") << arr("aux_band", 12) << arr("drumeq", 3)
      << u8("looparnr") << arr("micnr", 3) << u8("spkeq") << arr("spk_band", 12);
    return l;
}

SchemaTable makeKob90r() {
    QVariantMap m;
    m.insert(QStringLiteral("_"), QVariantMap{{QStringLiteral("version"), 1},
                                              {QStringLiteral("build"), qlonglong(202412061051LL)}});
    // Files an entry under its own id, so a repeated id replaces the earlier entry. The calls may
    // come in any order: 1008 refers to 1013 before that is added, since ids are looked up when a
    // struct is built.
    const auto add = [&](const QVariantMap &e) { m.insert(e.value(QStringLiteral("id")).toString(), e); };

    add(entry("1001", "KOB90RBluetoothStruct",
              u8s({"volume", "hz_31", "hz_62", "hz_125", "hz_250", "hz_500", "hz_1K", "hz_2K", "hz_4K", "hz_8K",
                   "hz_16K", "gain", "phase", "mute"})));
    add(entry("1002", "KOB90RCurstateStruct", u8s({"preset", "auxeq", "micNGEnable", "micNGSens", "micNGDecay", "spkeq"})));
    {
        QVariantList l = u8s({"drum_command", "drumtype", "drum_vol", "drumeqL", "drumeqM", "drumeqH"});
        l << p("MidiUint14", "tmpo");
        add(entry("1003", "KOB90RDrumStruct", l));
    }
    add(entry("1004", "KOB90RLoopStruct", u8s({"level", "state", "nrar"})));
    add(entry("1005", "KOB90RSysSetStruct",
              u8s({"micmute",  "outmodeeq1", "outmodeeq2", "outmodeeq3", "display1",  "display2",
                   "display3", "expset1",    "expset2",    "expset3",    "expset4",   "preeq1",
                   "preeq2",   "preeq3",     "preeq4",     "usbrount1",  "usbrount2", "usbrount3",
                   "usbrount4", "presetrange", "micvolume", "midiChan"})));
    add(entry("1006", "KOB90RSpeakerStruct",
              u8s({"volume", "hz_31", "hz_62", "hz_125", "hz_250", "hz_500", "hz_1K", "hz_2K", "hz_4K", "hz_8K",
                   "hz_16K", "gain"})));
    add(entry("1007", "KOB90RTunerIDStruct", u8s({"status", "mode", "pitch", "mute"})));
    add(entry("1008", "KOB90RPresetStruct", presetParams()));
    // This is the table's only Char array, so name is held as text, while userName in the presets
    // is an array of bytes.
    add(entry("1009", "KOB90RIrNameStruct", QVariantList{u8("index"), p("MidiUint28", "crc"), arr("name", 32, "Char")}));
    add(entry("1010", "KOB90RLinkStruct", QVariantList{u8("index"), arr("data", 9)}));
    {
        QVariantList l{st("head", "1014"), arr("tuner1", 2), arr("cmp", 4), arr("efx", 6), arr("amp", 8),
                       arr("eq", 12),      arr("ng", 4),     arr("mod", 6), arr("dly", 8), arr("rvb", 4),
                       arr("cab", 6),      arr("tuner2", 2)};
        l << midiCcCommon();
        add(entry("1011", "SMidiParaCC", l));
    }
    add(entry("1012", "EffectHead", QVariantList{bits8("index", 6), bits8("switch", 1)}));
    {
        QVariantList l;
        // Gives each of the eleven names a nested struct with a 6-bit index and a 1-bit switch,
        // where 1014 has a plain Uint8 for the same names.
        for (const char *n : {"wah", "cmp", "efx", "amp", "eq", "ng", "mod", "dly", "rvb", "cab", "sr"}) l << st(n, "1012");
        add(entry("1013", "KOB90RHeaders", l));
    }
    add(entry("1014", "KOB90R MIDI CC Headers",
              u8s({"wah", "cmp", "efx", "amp", "eq", "ng", "mod", "dly", "rvb", "cab", "sr"})));
    add(entry("2008", "KOB90RPresetStruct", presetParams()));
    {
        // 2011 comes to 149 bytes: 12 in head, 86 in the blocks listed here and 51 from
        // midiCcCommon.
        QVariantList l{st("head", "2014"), arr("nr1", 4),      arr("nr2", 4),      arr("preefx1", 6),
                       arr("preefx2", 6),  arr("amp", 8),      arr("cab", 6),      arr("eq1", 12),
                       arr("eq2", 12),     arr("postefx1", 8), arr("postefx2", 8), arr("rvb1", 4),
                       arr("rvb2", 4),     arr("tuner12", 2),  arr("tuner34", 2)};
        l << midiCcCommon();
        add(entry("2011", "SMidiParaCC", l));
    }
    add(entry("2014", "KOB90R MIDI CC Headers",
              u8s({"nr1", "nr2", "preefx1", "preefx2", "amp", "cab", "eq1", "eq2", "postefx1", "postefx2", "rvb1",
                   "rvb2"})));
    return SchemaTable(m);
}

} // namespace

const SchemaTable &kob90rSchemaTable() {
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const SchemaTable table = makeKob90r();
    return table;
}

} // namespace zyvo::codec
