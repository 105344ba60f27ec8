#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace zyvo::testkit {

// The named change signals of a model, for a test that a change tells only its own part.
template <typename Model>
using NamedSignals = std::vector<std::pair<const char *, void (Model::*)()>>;

// One row of such a test: what changes, and the names of the signals it must tell (sorted).
struct SignalCase {
    const char *what;
    std::function<void()> change;
    QStringList told;
};

// The names of the signals the change emitted, each once, sorted.
template <typename Model>
QStringList signalsTold(const Model *model, const NamedSignals<Model> &named, const std::function<void()> &change) {
    QStringList told;
    std::vector<QMetaObject::Connection> connections;
    for (const auto &[name, signal] : named)
        connections.push_back(QObject::connect(model, signal, [&told, name = name] { told << QString::fromUtf8(name); }));
    change();
    for (const auto &connection : connections) QObject::disconnect(connection);
    told.removeDuplicates();
    told.sort();
    return told;
}

} // namespace zyvo::testkit
