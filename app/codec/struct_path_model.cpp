/*
 * Keeps a set of records under string keys and carries values between their fields and the
 * registry's entries, telling listeners by named events. A field is reached by a dotted path whose
 * first part is the record's key. Ordinary control changes wait in a queue until a timer merges
 * them, writes the fields, refreshes the entries that watch them and posts an event; controllers
 * 125 to 127 go through a coroutine that asks the device first. buildNamedStructs has to fill the
 * model beforehand, because without a "cc" record ordinary control changes are dropped.
 */
#include "app/codec/struct_path_model.h"

#include "app/codec/int_field.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QSet>

namespace zyvo::codec {

StructPathModel::StructPathModel(PropertyRegistry *registry, QObject *parent) : QObject(parent), m_registry(registry) {}

StructPathModel::~StructPathModel() = default;

NamedStruct *StructPathModel::setNamedStruct(const QString &key, std::unique_ptr<NamedStruct> s) {
    NamedStruct *raw = s.get();
    // Must run before the assignment below, which creates the key. Replacing a record keeps its
    // old place in the order and adds no second entry.
    if (!m_structs.count(key)) m_structOrder << key;
    // A record already held under this key is destroyed here, so pointers taken earlier to it are
    // no longer valid.
    m_structs[key] = std::move(s);
    return raw;
}

void StructPathModel::clearNamedStructs() {
    m_structs.clear();
    m_structOrder.clear();
}

QStringList StructPathModel::namedStructKeys() const { return m_structOrder; }

NamedStruct *StructPathModel::structByKey(const QString &key) const {
    const auto it = m_structs.find(key);
    return it == m_structs.end() ? nullptr : it->second.get();
}

NamedStruct *StructPathModel::structByKey(const QVariant &key) const { return structByKey(NamedStruct::keyText(key)); }

StructNode *StructPathModel::structByPath(const QString &path) const {
    const QStringList parts = path.split(QLatin1Char('.'));
    if (path.isEmpty() || parts.isEmpty()) return nullptr;
    NamedStruct *head = structByKey(parts.first());
    // A lone key yields the record itself, and an unknown key yields null at any depth. For
    // "preset.3.link" the head is "preset" and "3.link" is left to childByPath.
    if (parts.size() == 1 || !head) return head;
    return head->childByPath(parts.mid(1).join(QLatin1Char('.')));
}

int StructPathModel::countChildren(const StructNode *s) {
    auto *n = dynamic_cast<const NamedStruct *>(s);
    return n ? n->countChildren() : 0;
}

// Searches depth first in key order, so the first of several equal values wins. The result is a
// path relative to s: a match on "b" inside child "a" gives "a.b". An empty string means no match.
QString StructPathModel::findChildKeyByValue(const NamedStruct &s, qint64 value) {
    for (const QString &key : s.keys()) {
        StructNode *child = s.childByKey(key);
        if (isPlainNamedStruct(child)) {
            const QString sub = findChildKeyByValue(*static_cast<NamedStruct *>(child), value);
            if (!sub.isEmpty()) return key + QLatin1Char('.') + sub;
        } else if (auto *f = dynamic_cast<IntField *>(child)) {
            if (f->value() == value) return key;
        } else if (auto *g = dynamic_cast<FloatField *>(child)) {
            // Exact comparison: a field holding 7.0 matches 7, one holding 7.5 matches no integer.
            if (g->value() == double(value)) return key;
        }
    }
    return {};
}

// A path that leads nowhere gives a null node, on which both casts fail, so it ends in the log
// line and nullopt just as a node of another kind does.
std::optional<QVariant> StructPathModel::getStructItemValue(const QString &path) const {
    StructNode *n = structByPath(path);
    if (auto *f = dynamic_cast<IntField *>(n)) return QVariant(qlonglong(f->value()));
    if (auto *g = dynamic_cast<FloatField *>(n)) return QVariant(g->value());
    engine::zlog(QStringLiteral("**** getStructItemValue *** unknow ") + (n ? n->typeName() : QStringLiteral("Null")));
    return std::nullopt;
}

void StructPathModel::setStructItemValue(const QString &path, const QVariant &value) {
    StructNode *n = structByPath(path);
    if (auto *f = dynamic_cast<IntField *>(n)) {
        f->setValue(value.toLongLong());
    } else if (auto *g = dynamic_cast<FloatField *>(n)) {
        g->setValue(value.toDouble());
    } else if (isPlainNamedStruct(n)) {
        // The value is the struct's first byte (a one-byte head of bit fields); a longer struct keeps its
        // other bytes instead of failing part-way on a one-byte decode.
        QByteArray bytes = n->toBytes();
        // A record of size 0 has no first byte to replace.
        if (bytes.isEmpty()) return;
        // Only the low eight bits are kept: 300 (0x12C) is stored as 44 (0x2C).
        bytes[0] = char(value.toLongLong() & 0xFF);
        n->fromBytes(bytes);
    } else {
        engine::zlog(QStringLiteral("****** setStructItemValue unknow ") + path + QLatin1Char(' ') +
                     (n ? n->typeName() : QStringLiteral("Null")));
    }
}

// Copies the field's current value into the entry. When the path is empty or leads to no suitable
// field, r.value keeps what it had.
void StructPathModel::applyProperty(ProductDataEntry &r) {
    if (r.data.isEmpty()) return;
    StructNode *n = structByPath(r.data);
    if (r.valueFunction == QStringLiteral("switch")) {
        if (auto *f = dynamic_cast<IntField *>(n); f && isUint8Field(f)) {
            const bool nonZero = f->value() != 0;
            // "on0_off1" turns the meaning round: a field of 0 reads "on" and 1 reads "off". With
            // other params 0 reads "off" and any other value "on".
            if (r.params == QStringLiteral("on0_off1"))
                r.value = nonZero ? QStringLiteral("off") : QStringLiteral("on");
            else
                r.value = nonZero ? QStringLiteral("on") : QStringLiteral("off");
        }
    } else if (r.valueFunction == QStringLiteral("effectType")) {
        if (auto *f = dynamic_cast<IntField *>(n); f && isUint8Field(f)) {
            const QStringList items = r.params.split(QLatin1Char(','));
            // params has the form "copyGroup,source,dest", hence the three items. This branch
            // leaves r.value alone; it copies a group and comes back into applyProperty for the
            // entries under dest.
            if (items.first() == QStringLiteral("copyGroup") && items.size() >= 3)
                onStructChangeGroup(f->value(), r.data, items.at(1), items.at(2));
        }
    } else {
        if (auto *f = dynamic_cast<IntField *>(n)) r.value = qlonglong(f->value());
        else if (auto *g = dynamic_cast<FloatField *>(n)) r.value = g->value();
    }
}

void StructPathModel::refreshPropertiesUnder(const QString &prefix) {
    QStringList itemPaths;
    // First pass: refreshes the property entries and notes each item, "n0.n1", once. It has to
    // come before the second pass, which reads selector values that may have just changed here.
    for (ProductDataEntry *r : m_registry->recordsWithDataPrefix(prefix)) {
        if (r->n2 == QStringLiteral("_property_")) applyProperty(*r);
        const QString item = r->n0 + QLatin1Char('.') + r->n1;
        if (!itemPaths.contains(item)) itemPaths << item;
    }
    for (const QString &item : itemPaths) {
        ProductDataEntry *selector = m_registry->record(item + QStringLiteral("._property_._index_"));
        if (!selector) continue;
        // The selector's value names the active group: with item "a.b" and value 3 the group is
        // "a.b.3", and its children are refreshed too. An item lacking a selector or that group is
        // skipped.
        ProductDataEntry *group = m_registry->record(item + QLatin1Char('.') + selector->value.toString());
        if (!group) continue;
        for (ProductDataEntry *child : m_registry->children(*group)) applyProperty(*child);
    }
}

void StructPathModel::onStructChangeGroup(qint64 v, const QString &path, const QString &source, const QString &dest) {
    engine::zdebug(QStringLiteral("onStructChangeGroup  %1, %2, %3, %4").arg(v).arg(path, source, dest));
    // Changes nothing when called from applyProperty, which passes this field's own value; for
    // another caller it sets the selector to v.
    if (auto *f = dynamic_cast<IntField *>(structByPath(path)); f && isUint8Field(f)) f->setValue(v);
    StructNode *d = structByPath(dest);
    // The groups are numbered children of source, so v = 2 copies from "source.2".
    StructNode *s = structByPath(source + QLatin1Char('.') + QString::number(v));
    if (d && s) {
        // A group of another size than the destination must not be decoded part-way.
        if (!d->tryFromBytes(s->toBytes()))
            engine::zlog(QStringLiteral("onStructChangeGroup size mismatch ") + source + QLatin1Char('.') +
                         QString::number(v));
    }
    // Runs even when nothing was copied, so the entries and listeners still follow the struct as
    // it now stands.
    refreshPropertiesUnder(dest + QLatin1Char('.'));
    post(QStringLiteral("midiCCDataChanged"));
}

// The order matters: the stored preset is copied into "curPreset" first, and the entries and
// "link.data" are then filled from that copy. Without "curState" or its "preset" child nothing
// happens and no event is posted.
void StructPathModel::onProgramChange(int program) {
    engine::zdebug(QStringLiteral("onProgramChange ") + QString::number(program));
    NamedStruct *state = structByKey(QStringLiteral("curState"));
    if (!state) return;
    auto *presetField = state->childByKey(QStringLiteral("preset"));
    if (!presetField) return;
    if (auto *f = dynamic_cast<IntField *>(presetField)) f->setValue(program);
    NamedStruct *cur = structByKey(QStringLiteral("curPreset"));
    StructNode *stored = structByPath(QStringLiteral("preset.") + QString::number(program));
    // The result is dropped on purpose of flow: a stored preset that is too short leaves curPreset
    // as it was, and the steps below still run.
    if (cur && stored) (void)cur->tryFromBytes(stored->toBytes());
    refreshPropertiesUnder(QStringLiteral("curPreset."));
    StructNode *curLink = structByPath(QStringLiteral("curPreset.link"));
    StructNode *linkData = structByPath(QStringLiteral("link.data"));
    if (curLink && linkData) {
        // The first byte of the link is left out: of 5 bytes, bytes 1 to 4 are decoded into
        // "link.data". The min keeps the start inside an empty link.
        const QByteArray bytes = curLink->toBytes();
        (void)linkData->tryFromBytes(ByteView(bytes).mid(std::min<qsizetype>(1, bytes.size())));
    }
    post(QStringLiteral("midiCCDataChanged"));
}

void StructPathModel::onControlChange(int controller, int value) {
    if (handleSpecialControlChange(controller, value)) return;
    if (!structByKey(QStringLiteral("cc"))) return;
    m_pending.emplace_back(controller, value);
    // Each queued change starts its own timer, while one run takes every queued change of one
    // controller. Later runs may therefore find the queue empty.
    engine::timers().singleShot(8, this, [this] { processPendingControlChanges(); });
}

bool StructPathModel::handleSpecialControlChange(int controller, int value) {
    // Has to precede the range check: without a device model 127/127 is handed back and queued
    // like an ordinary control change.
    if (controller == 127 && value == 127 && !m_deviceModel) return false;
    if (controller < 125 || controller > 127) return false;
    engine::timers().singleShot(1, this, [this, controller, value] { runSpecial(controller, value); });
    return true;
}

// The task is started from a timer callback that drops it, so errors are caught and logged here.
// Members are used after each co_await, so the model must outlive the task.
QCoro::Task<void> StructPathModel::runSpecial(int controller, int value) {
    try {
        if (controller == 127 && value == 127) {
            if (m_deviceModel) co_await m_deviceModel->getZp16Values();
            co_return;
        }
        if (!m_requests) co_return;
        // Here value is the program number, never 127, since that pair returned above. The switch
        // to the preset waits for a successful fetch.
        if (controller == 127) {
            if (co_await m_requests->fetchPresetV2(value)) {
                onProgramChange(value);
                post(QStringLiteral("effectTypeChanged"));
            }
        } else if (controller == 126) {
            if (co_await m_requests->refreshIrName(value)) post(QStringLiteral("effectTypeChanged"));
        } else if (controller == 125) {
            if (co_await m_requests->loadBluetoothParams(value)) {
                if (auto *f = dynamic_cast<IntField *>(structByPath(QStringLiteral("cc.auxeq"))); f && isUint8Field(f)) {
                    // The field "cc.auxeq" holds a controller number, so the value re-enters as a
                    // change of that controller and takes the queue.
                    onControlChange(int(f->value()), value);
                    post(QStringLiteral("effectTypeChanged"));
                }
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("handleSpecialControlChange error ") + QString::fromStdString(e.what()));
    }
}

void StructPathModel::processPendingControlChanges() {
    if (m_pending.empty()) return;
    const int c = m_pending.front().first;
    int v = m_pending.front().second;
    m_pending.erase(m_pending.begin());
    // Later values of the same controller replace v and leave the queue. With (7,10), (9,3),
    // (7,20) queued, this run handles 7 with 20 and leaves (9,3) for the next.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->first == c) {
            v = it->second;
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    NamedStruct *cc = structByKey(QStringLiteral("cc"));
    if (!cc) return;
    const QString key = QStringLiteral("cc,cc.") + findChildKeyByValue(*cc, c);
    ProductDataEntry *first = m_registry->firstWithNotify(key);
    if (!first) return;

    QString remembered;
    const auto writeAndApply = [&](ProductDataEntry *r) {
        // The write goes to the binary path if there is one, but applyProperty reads back through
        // data, so the entry shows what the struct holds after the write.
        setStructItemValue(r->binary.isEmpty() ? r->data : r->binary, v);
        applyProperty(*r);
        if (!r->key.isEmpty()) remembered = r->key;
    };

    if (first->n2 == QStringLiteral("_property_")) {
        for (ProductDataEntry *r : m_registry->recordsWithNotify(key)) writeAndApply(r);
        // A switch or selector entry is announced as a type change, other properties as a
        // parameter change. Only the first entry found decides this for the whole set.
        if (first->n3 == QStringLiteral("_switch_") || first->n3 == QStringLiteral("_index_")) {
            post(QStringLiteral("effectTypeChanged"), {{QStringLiteral("key"), remembered}});
            return;
        }
        post(QStringLiteral("effectParamChanged"), {{QStringLiteral("key"), remembered}});
        return;
    }

    // A parameter of a sub-group: the item's selector says which group is active.
    ProductDataEntry *parent = m_registry->parent(*first);
    ProductDataEntry *grand = parent ? m_registry->parent(*parent) : nullptr;
    ProductDataEntry *selector = grand ? m_registry->indexChild(*grand) : nullptr;
    if (!selector || selector->data.isEmpty()) return;
    const std::optional<QVariant> selected = getStructItemValue(selector->data);
    if (!selected) return;
    const QString itemPath = first->n0 + QLatin1Char('.') + first->n1;
    // Without a normalisation entry the group is named by the selector's value itself, so device-side
    // changes of group parameters still reach the struct.
    const QString group = m_registry->normalisedName(selector->data, *selected).value_or(selected->toString());
    // The closing dot keeps group "1" from also matching paths of group "10".
    const QString groupPrefix = itemPath + QLatin1Char('.') + group + QLatin1Char('.');
    for (ProductDataEntry *r : m_registry->recordsWithNotify(key)) {
        if (r->path.startsWith(groupPrefix)) writeAndApply(r);
    }
    post(QStringLiteral("effectParamChanged"), {{QStringLiteral("key"), remembered}});
}

void StructPathModel::addStructListener(const void *owner, Listener callback) {
    m_listeners.emplace_back(owner, std::move(callback));
}

void StructPathModel::removeStructListener(const void *owner) {
    std::erase_if(m_listeners, [owner](const auto &p) { return p.first == owner; });
}

void StructPathModel::notifyStructListeners(const QString &event, const StructChangeEvent &e) {
    // Iterating over a copy lets a callback add or remove listeners. One removed during the round
    // is still called in that round.
    const auto copy = m_listeners;
    for (const auto &[owner, cb] : copy) cb(event, e);
}

void StructPathModel::post(const QString &event, const QVariantMap &data) {
    StructChangeEvent e;
    e.data = data;
    notifyStructListeners(event, e);
}

void buildNamedStructs(StructPathModel &model, const QVariantMap &structureTable, const SchemaTable &schema) {
    model.clearNamedStructs();
    const QVariantMap values = structureTable.value(QStringLiteral("values")).toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The try covers a single entry, so a failing one is logged and the remaining keys are
        // still built.
        try {
            if (it->typeId() == QMetaType::QVariantList) {
                // Elements are keyed "0", "1" and so on, which is what paths such as "preset.2"
                // rely on. An unknown id still uses up its number, so later elements keep their
                // index.
                auto list = std::make_unique<NamedStruct>();
                int i = 0;
                for (const QVariant &id : it->toList())
                    list->addChild(QString::number(i++), buildStructFromSchema(schema, id.toString()));
                // Offsets and the total size exist only after this, so it follows the last
                // addChild.
                list->computeLayout();
                model.setNamedStruct(it.key(), std::move(list));
                continue;
            }
            const QVariantMap spec = it->toMap();
            const QString type = spec.value(QStringLiteral("type")).toString();
            if (type == QStringLiteral("struct")) {
                model.setNamedStruct(it.key(), buildStructFromSchema(schema, spec.value(QStringLiteral("id")).toString()));
            } else if (type == QStringLiteral("array")) {
                model.setNamedStruct(it.key(), buildSchemaArray(schema, spec.value(QStringLiteral("unit")).toString(),
                                                                spec.value(QStringLiteral("size")).toInt(),
                                                                spec.value(QStringLiteral("id")).toString()));
            } else {
                engine::zlog(QStringLiteral("unknow type ") + type);
            }
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("structBuilder ") + QString::fromStdString(e.what()));
        }
    }
    // Each byte of "cc" is set to its own offset, so a one-byte field at offset 5 reads 5 and
    // findChildKeyByValue can turn controller 5 into its name. Offsets past 255 wrap, 256 giving
    // 0.
    if (NamedStruct *cc = model.structByKey(QStringLiteral("cc"))) {
        QByteArray identity(cc->byteSize(), '\0');
        for (qsizetype i = 0; i < identity.size(); ++i) identity[i] = char(i & 0xFF);
        cc->fromBytes(identity);
    }
}

} // namespace zyvo::codec
