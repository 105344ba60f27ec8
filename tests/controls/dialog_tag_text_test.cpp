// A dialog's tag finds and closes the dialog; it is never a text the user reads. This scans the product
// sources for tag strings that are also handed to a visible text (a label, a title, a headline, a toast).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct Source {
    QString path;
    QString text;
};

QList<Source> productSources() {
    QList<Source> out;
    QDirIterator it(QStringLiteral(ZYVO_SOURCE_DIR "/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) out.append({f.fileName(), QString::fromUtf8(f.readAll())});
    }
    return out;
}

// Tags as the sources declare them: a tag constant, a dialog option's tag field, or a tag argument.
QSet<QString> declaredTags(const QList<Source> &sources) {
    static const QRegularExpression declared(
        QStringLiteral(R"re((?:\.tag\s*=|\b\w*Tag\w*\s*=|\btag\s*=)\s*QStringLiteral\("([^"]+)"\))re"));
    QSet<QString> tags;
    for (const auto &s : sources) {
        for (auto m = declared.globalMatch(s.text); m.hasNext();) tags.insert(m.next().captured(1));
    }
    return tags;
}

// Literals handed to what a user sees.
const QRegularExpression &visibleTextUse() {
    static const QRegularExpression use(QStringLiteral(
        R"re((?:\b(?:setText|setTitle|setHeadline|setDetail|setStepText|setWindowTitle|setToolTip|setPlaceholderText|showToast)\(|)re"
        R"re(\.(?:title|text|message|headline)\s*=\s*|new QLabel\()\s*(?:QStringLiteral|tr|QObject::tr)\("([^"]+)"\))re"));
    return use;
}

} // namespace

TEST(DialogTags, noTagIsShownAsText) {
    const auto sources = productSources();
    ASSERT_FALSE(sources.isEmpty()) << "the product sources are read from " ZYVO_SOURCE_DIR;
    const QSet<QString> tags = declaredTags(sources);
    ASSERT_TRUE(tags.contains(QStringLiteral("PresetLoadProgressLoading")));
    QStringList shown;
    for (const auto &s : sources) {
        for (auto m = visibleTextUse().globalMatch(s.text); m.hasNext();) {
            const auto hit = m.next();
            if (!tags.contains(hit.captured(1))) continue;
            const int line = int(s.text.left(hit.capturedStart()).count(QLatin1Char('\n'))) + 1;
            shown << QStringLiteral("%1:%2 shows the tag \"%3\"").arg(s.path).arg(line).arg(hit.captured(1));
        }
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

TEST(DialogTags, theScanFindsATagUsedAsAHeadline) {
    const QString sample = QStringLiteral(R"re(state->setTitle(QStringLiteral("PresetLoadProgressLoading"));)re");
    const auto hit = visibleTextUse().match(sample);
    ASSERT_TRUE(hit.hasMatch());
    EXPECT_EQ(hit.captured(1), "PresetLoadProgressLoading");
    EXPECT_FALSE(visibleTextUse().match(QStringLiteral(R"re(o.tag = QStringLiteral("PresetLoadProgressLoading");)re")).hasMatch());
}
