/*
 * Opens and closes the tool dialogs from two tables: body builders by tag and family, and service
 * registries by family. A switch report is reduced to its on/off byte, which leads to
 * openToolDialog or closeToolDialog. Opening finds the registry, builds the body from it and hands
 * that to the dialog layer.
 */
#include "app/tools/tool_dialogs.h"
#include "app/controls/view_helpers.h"

#include <map>
#include <utility>

namespace zyvo::tools {

namespace {
// Built on first use, so a body may be installed from another file's static initialiser whatever
// the order.
std::map<std::pair<QString, frame::FamilySlot>, ToolDialogBody> &bodies() {
    static std::map<std::pair<QString, frame::FamilySlot>, ToolDialogBody> map;
    return map;
}
std::map<frame::FamilySlot, frame::ServiceRegistry *> &registries() {
    static std::map<frame::FamilySlot, frame::ServiceRegistry *> map;
    return map;
}
} // namespace

// Defined with the tuner page: the tuner dialog's body of each family.
QWidget *buildTunerDialogBody(frame::FamilySlot family, frame::ServiceRegistry &registry);

QString tunerDialogTag() { return QStringLiteral("TunerDialog"); }
QString loopDialogTag() { return QStringLiteral("LoopDialog"); }
QString drumDialogTag() { return QStringLiteral("DrumDialog"); }

void setToolDialogBody(const QString &tag, frame::FamilySlot family, ToolDialogBody body) {
    bodies()[{tag, family}] = std::move(body);
}

void setToolDialogRegistry(frame::FamilySlot family, frame::ServiceRegistry *registry) {
    registries()[family] = registry;
}

frame::ServiceRegistry *toolDialogRegistry(frame::FamilySlot family) {
    auto it = registries().find(family);
    // A null entry counts as none, so setting null brings back the saved context.
    if (it != registries().end() && it->second) return it->second;
    return frame::savedFamilyContext(family);
}

bool isToolDialogOpen(const QString &tag) {
    return controls::isCustomOrAttachedDialogOpen(tag);
}

controls::DialogFuturePtr openToolDialog(const QString &tag, frame::FamilySlot family) {
    // Building a body starts its page (a tuner page reads and switches the tuner on), so an open tag is
    // not built again.
    if (isToolDialogOpen(tag)) return nullptr;
    frame::ServiceRegistry *registry = toolDialogRegistry(family);
    if (!registry) return nullptr;
    QWidget *body = nullptr;
    auto it = bodies().find({tag, family});
    // An installed body goes before the built-in one, which exists for the tuner tag; an empty
    // function counts as not installed.
    if (it != bodies().end() && it->second) body = it->second(*registry);
    else if (tag == tunerDialogTag()) body = buildTunerDialogBody(family, *registry);
    if (!body) return nullptr;
    controls::DialogOptions options;
    options.tag = tag;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    options.maskColour = QColor(0, 0, 0, 128);
    return controls::DialogLayer::instance().showCustom(body, options);
}

bool closeToolDialog(const QString &tag) {
    return controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::All);
}

std::optional<int> reportSwitchByte(const QByteArray &message) {
    // Index 7 needs at least 8 bytes.
    if (message.size() <= 7) return std::nullopt;
    return int(quint8(message[7]));
}

void applyToolSwitchReport(const QString &tag, frame::FamilySlot family, const QByteArray &message) {
    const auto value = reportSwitchByte(message);
    // An empty optional equals neither 1 nor 0, so a short message changes nothing. A repeated 1
    // finds the dialog open and builds no second body.
    if (value == 1) openToolDialog(tag, family);
    else if (value == 0) closeToolDialog(tag);
}

} // namespace zyvo::tools
