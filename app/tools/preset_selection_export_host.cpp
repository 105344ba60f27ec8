/*
 * Gives the preset selection page its view of the first family's controller: which presets are
 * loaded, their bytes, the two slot-read states and the texts to show. File work is forwarded to
 * hooks, which the constructor completes with the family's defaults, and each forwarding coroutine
 * awaits its hook's task. The controller is watched through a QPointer, so once it is gone the
 * queries answer with zero, false or an invalid value.
 */
#include "app/tools/preset_selection_export_host.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/frame/l10n.h"
#include "app/tools/qt40_preset_file_hooks.h"
#include "engine/logger.h"

#include <QLabel>

namespace zyvo::tools {

namespace {
constexpr int kDone = 2;

// Without text tables the key itself is shown, so the keys used here are readable English
// sentences.
QString qt40Text(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

// The range is checked before the cast to size_t, where a negative number would become a huge
// index. The scene is clamped to 0..2 (a reported 5 reads copy 2) and is 0 while there is no
// device state. The result is null for an empty slot or a missing scene copy; otherwise it points
// into the model's list and must not be kept.
const catalog::Qt40PresetRecord *currentSceneCopy(const control::Qt40StateModel &c, int number) {
    const auto &list = c.presetList();
    if (number < 0 || number >= int(list.size()) || !list[std::size_t(number)]) return nullptr;
    const int scene = c.deviceState() ? std::clamp(int(c.deviceState()->scene.value()), 0, 2) : 0;
    return list[std::size_t(number)]->scenes[std::size_t(scene)].get();
}
} // namespace

bool qt40ExportReady(const control::Qt40StateModel &controller) {
    return controller.irTaskState() == kDone && controller.blackBoxTaskState() == kDone;
}

Qt40PresetExportHost::Qt40PresetExportHost(control::Qt40Commands *controller, FileHooks hooks)
    : m_controller(controller), m_hooks(std::move(hooks)) {
    // What the caller leaves unset is the first family's own preset-file export.
    FileHooks files = qt40PresetFileHooks(controller);
    // Each hook is filled on its own, so a caller can replace one and keep the rest. progressView
    // is not filled here because progressView() has its own fallback.
    if (!m_hooks.pickExportFolder) m_hooks.pickExportFolder = std::move(files.pickExportFolder);
    if (!m_hooks.buildAllPresetExport) m_hooks.buildAllPresetExport = std::move(files.buildAllPresetExport);
    if (!m_hooks.writeAllPresetBundle) m_hooks.writeAllPresetBundle = std::move(files.writeAllPresetBundle);
    if (!m_hooks.exportPresetsToFiles) m_hooks.exportPresetsToFiles = std::move(files.exportPresetsToFiles);
}

bool Qt40PresetExportHost::presetReady(int number) const {
    return m_controller && currentSceneCopy(m_controller->model(), number);
}

QVariant Qt40PresetExportHost::presetRecord(int number) const {
    const auto *copy = m_controller ? currentSceneCopy(m_controller->model(), number) : nullptr;
    return copy ? QVariant(copy->toBytes()) : QVariant();
}

int Qt40PresetExportHost::presetCount() const {
    return m_controller ? int(m_controller->model().presetList().size()) : 0;
}

// Without a controller the state is 0, which differs from kDone and so never reads as finished.
int Qt40PresetExportHost::irSlotState() const {
    return m_controller ? m_controller->model().irTaskState() : 0;
}

int Qt40PresetExportHost::capturedSlotState() const {
    return m_controller ? m_controller->model().blackBoxTaskState() : 0;
}

QCoro::Task<std::optional<QString>> Qt40PresetExportHost::pickExportFolder() {
    // Calling an empty std::function throws std::bad_function_call, so each forwarding method
    // tests its hook first.
    if (!m_hooks.pickExportFolder) co_return std::nullopt;
    auto picking = m_hooks.pickExportFolder();
    co_return co_await picking;
}

QCoro::Task<bool> Qt40PresetExportHost::buildAllPresetExport(controls::PresetExportProgress &progress) {
    if (!m_hooks.buildAllPresetExport) co_return false;
    auto building = m_hooks.buildAllPresetExport(progress);
    co_return co_await building;
}

QCoro::Task<std::optional<QString>> Qt40PresetExportHost::writeAllPresetBundle(const QString &folder) {
    if (!m_hooks.writeAllPresetBundle) co_return std::nullopt;
    auto writing = m_hooks.writeAllPresetBundle(folder);
    co_return co_await writing;
}

QCoro::Task<void> Qt40PresetExportHost::exportPresetsToFiles(const QList<int> &numbers, std::function<void()> done) {
    if (!m_hooks.exportPresetsToFiles) {
        engine::zlog(QStringLiteral("exportQt40PresetsToFiles error: no preset file export available"));
        co_return;
    }
    // `numbers` is only a reference in this coroutine; the hook takes its list by value, so it has
    // its own copy before the first suspension.
    auto exporting = m_hooks.exportPresetsToFiles(numbers, std::move(done));
    co_await exporting;
}

QWidget *Qt40PresetExportHost::progressView(controls::PresetExportProgress *progress) {
    if (m_hooks.progressView) return m_hooks.progressView(progress);
    // The label is created without a parent, so whoever receives it has to place it in a widget or
    // delete it.
    auto *label = new QLabel(qt40Text(QStringLiteral("Loading...")));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QString Qt40PresetExportHost::chooseRequestText() const {
    return qt40Text(QStringLiteral("Please select a preset to export."));
}

// Every trailing "." goes, so "loading..." becomes "loading"; a full stop of another script stays.
QString Qt40PresetExportHost::loadingNoticeText() const {
    // The caller ends the notice with "."; a table text that carries its own stop would show two.
    QString text = qt40Text(QStringLiteral("Please wait while data is loading."));
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QString Qt40PresetExportHost::allExportFailedText() const {
    return qt40Text(QStringLiteral("Failed to export all presets!"));
}

QString Qt40PresetExportHost::allExportDoneText() const {
    return qt40Text(QStringLiteral("All presets exported successfully!"));
}

} // namespace zyvo::tools
