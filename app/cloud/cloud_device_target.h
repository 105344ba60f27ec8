#pragma once

#include "app/control/family_fwd.h"
#include "app/cloud/cloud_preset_actions.h"

#include <QPointer>

#include <memory>

namespace zyvo::cloud {

// The first family's device as a cloud preset's destination: a single preset goes into the preset the
// device shows now, a preset file goes through the family's file import (its own checks first).
class Qt40CloudTarget : public CloudDeviceTarget {
public:
    explicit Qt40CloudTarget(control::Qt40Commands &controller);
    QCoro::Task<bool> importPreset(QByteArray bytes, QString name) override;
    QCoro::Task<bool> storePreset(QByteArray bytes, QString name) override;
    QCoro::Task<bool> importPresetFile(QByteArray bytes) override;
    control::Qt40Commands *controller() const;

private:
    QCoro::Task<bool> intoCurrentPreset(QByteArray bytes, QString name);
    QPointer<control::Qt40Commands> m_controller;
};

// A family whose shared presets are preset bundles: a preset (taken or freshly stored) goes into the preset
// the device plays now, a preset file into the place it was exported from.
class BundleCloudTarget : public CloudDeviceTarget {
public:
    QCoro::Task<bool> importPreset(QByteArray bytes, QString name) override;
    QCoro::Task<bool> storePreset(QByteArray bytes, QString name) override;
    QCoro::Task<bool> importPresetFile(QByteArray bytes) override;

protected:
    virtual QCoro::Task<bool> importBundle(QByteArray bytes, bool intoCurrent) = 0;
};

// The second family (ZRB-7K), with the IRs and captured models the bundle carries.
class Rb7kCloudTarget : public BundleCloudTarget {
public:
    explicit Rb7kCloudTarget(control::Rb7kCommands &controller);

protected:
    QCoro::Task<bool> importBundle(QByteArray bytes, bool intoCurrent) override;

private:
    QPointer<control::Rb7kCommands> m_controller;
};

// The third family (ZVK-5A, ZVK-5M), by preset group; a bundle of the other model is refused.
class StompCloudTarget : public BundleCloudTarget {
public:
    explicit StompCloudTarget(control::StompCommands &controller);

protected:
    QCoro::Task<bool> importBundle(QByteArray bytes, bool intoCurrent) override;

private:
    QPointer<control::StompCommands> m_controller;
};

// The destination of a family controller (any of the three families), kept while that controller lives.
CloudDeviceTarget *cloudTargetFor(control::FamilyController *controller);

// The destination for a shared preset of a model code when no device page opened the library: the open
// family's controller whose product is the registered product of that code; none when no such family is open.
CloudDeviceTarget *cloudTargetForModel(const QString &model);

} // namespace zyvo::cloud
