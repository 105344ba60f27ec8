#pragma once

#include "app/cloud/cloud_preset_actions.h"

#include <QPointer>

#include <memory>

namespace zyvo::control {
class FamilyController;
class Qt40Controller;
}

namespace zyvo::cloud {

// The first family's device as a cloud preset's destination: a single preset goes into the preset the
// device shows now, a preset file goes through the family's file import (its own checks first).
class Qt40CloudTarget : public CloudDeviceTarget {
public:
    explicit Qt40CloudTarget(control::Qt40Controller &controller);
    QCoro::Task<bool> importPreset(QByteArray bytes, QString name) override;
    QCoro::Task<bool> storePreset(QByteArray bytes, QString name) override;
    QCoro::Task<bool> importPresetFile(QByteArray bytes) override;
    control::Qt40Controller *controller() const;

private:
    QCoro::Task<bool> intoCurrentPreset(QByteArray bytes, QString name);
    QPointer<control::Qt40Controller> m_controller;
};

// The destination of a family controller, kept while that controller lives; none for families the
// library does not send presets to.
CloudDeviceTarget *cloudTargetFor(control::FamilyController *controller);

} // namespace zyvo::cloud
