/*
 * Each rule's folder is walked for its .cpp and .h files. Every quoted include found in them is
 * checked against that rule's prefixes. An include passes only if it starts with an allowed prefix
 * (or the allowed list is empty) and with no forbidden one. Each failure names the file relative
 * to the source root and the path it includes. Includes in angle brackets are never checked.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Which folders a folder's files may include: the data layer nothing above it, the domain of a subsystem no
// window, and no subsystem's windows those of TEJ, which adds its buttons to them from the outside.
TEST(Layering, NoFolderIncludesWhatLiesAboveItOrASiblingsWindows) {
    struct Rule {
        const char *folder;
        QStringList allowed;   // include prefixes allowed (empty: any but the forbidden)
        QStringList forbidden; // include prefixes refused
    };
    const QStringList domain{"data/",        "db/",       "reference/", "annexes/", "journals/",
                             "declaration/", "exchange/", "tej/",       "report/"};
    // QDirIterator gets no Subdirectories flag, so each folder covers only the files directly in
    // it. "annexes" does not reach annexes/windows, which has a rule of its own.
    const Rule rules[] = {
        {"data", {"data/"}, {}},
        {"db", {"data/", "db/"}, {}},
        {"reference", domain, {}},
        {"annexes", domain, {}},
        {"journals", domain, {}},
        {"declaration", domain, {}},
        {"exchange", domain, {}},
        {"tej", domain, {}},
        {"reference/windows", {}, {"tej/", "app/"}},
        {"annexes/windows", {}, {"tej/", "app/"}},
        {"journals/windows", {}, {"tej/", "app/"}},
        {"declaration/windows", {}, {"tej/", "app/"}},
        {"exchange/windows", {}, {"tej/", "app/"}},
    };
    // MultilineOption makes ^ match at each line start. Only an include written at the very start
    // of its line, in quotes, is caught.
    const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    const QString root = QStringLiteral(TALVANE_SOURCE_DIR);
    for (const Rule &rule : rules) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(rule.folder);
        QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        int seen = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ++seen;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = include.globalMatch(text); it.hasNext();) {
                const QString included = it.next().captured(1);
                const auto startsWith = [&](const QString &prefix) { return included.startsWith(prefix); };
                const bool allowed = rule.allowed.isEmpty() ||
                                     std::any_of(rule.allowed.begin(), rule.allowed.end(), startsWith);
                const bool forbidden = std::any_of(rule.forbidden.begin(), rule.forbidden.end(), startsWith);
                EXPECT_TRUE(allowed && !forbidden) << qPrintable(QDir(root).relativeFilePath(file.fileName()))
                                                   << " includes " << qPrintable(included);
            }
        }
        // A folder that is missing or holds no files would pass every check; counting the files
        // turns that into a failure.
        EXPECT_GT(seen, 0) << rule.folder;
    }
}
