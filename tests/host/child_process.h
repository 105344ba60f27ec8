#pragma once

// Runs of the built zyvo-audio as a child process, with its home and standard folders in a temp dir so
// that no run touches the user's settings or caches.

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace zyvo::testkit {

inline QProcessEnvironment childEnvironmentIn(const QTemporaryDir &home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    return env;
}

} // namespace zyvo::testkit
