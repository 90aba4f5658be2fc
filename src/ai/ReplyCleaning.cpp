#include "ReplyCleaning.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

const QLatin1String kToolsNow("I will use tools now.");

// The three ways a value may be quoted, tried in this order.
const std::array<const char *, 3> kValuePatterns = {
    R"re(\s*=\s*'''((?:[^']|'[^']|''[^'])*?)''')re",
    R"re(\s*=\s*"((?:[^"\\]|\\.)*)")re",
    R"re(\s*=\s*'((?:[^'\\]|\\.)*)')re",
};

using Patterns = std::array<QRegularExpression, 3>;

Patterns compile(const QString &name)
{
    Patterns patterns;
    for (size_t i = 0; i < kValuePatterns.size(); ++i) {
        patterns[i] = QRegularExpression(QRegularExpression::escape(name) + QString::fromLatin1(kValuePatterns[i]),
                                         QRegularExpression::DotMatchesEverythingOption
                                             | QRegularExpression::UseUnicodePropertiesOption);
    }
    return patterns;
}

// The names recovery asks for are compiled once.
const Patterns &patternsFor(const QString &name, Patterns &scratch)
{
    static const Patterns title = compile(QStringLiteral("title"));
    static const Patterns content = compile(QStringLiteral("content"));
    if (name == QLatin1String("title"))
        return title;
    if (name == QLatin1String("content"))
        return content;
    scratch = compile(name);
    return scratch;
}

// The line without the spaces and tabs at its ends; other white space counts as text.
QString trimmedSpacesAndTabs(const QString &line)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

bool isToolCodeLine(const QString &line)
{
    const QString trimmed = trimmedSpacesAndTabs(line);
    return trimmed == QLatin1String("tool_code") || trimmed.startsWith(QLatin1String("```"))
        || trimmed.startsWith(QLatin1String("print(default_api")) || trimmed.startsWith(QLatin1String("create_note("))
        || trimmed.startsWith(QLatin1String("create_note (")) || trimmed.contains(QLatin1String("default_api."));
}

QString cleanedOnce(const QString &text)
{
    QString cleaned = text;
    if (cleaned.contains(kToolsNow))
        cleaned.remove(kToolsNow);
    cleaned = std::move(cleaned).trimmed();
    if (!cleaned.contains(QLatin1String("tool_code")) && !cleaned.contains(QLatin1String("default_api")))
        return cleaned;
    QStringList kept;
    const QStringList lines = cleaned.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!isToolCodeLine(line))
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

} // namespace

namespace ReplyCleaning {

// One pass can join the pieces of a phrase it removes into that phrase again
// ("I will use I will use tools now.tools now."); passes go on until nothing
// changes. Each pass that changes something makes the text shorter.
QString cleanResponseText(const QString &text)
{
    QString cleaned = cleanedOnce(text);
    for (QString again = cleanedOnce(cleaned); again != cleaned; again = cleanedOnce(cleaned))
        cleaned = std::move(again);
    return cleaned;
}

std::optional<RecoveredCalls> recoverTextualToolCalls(const QString &text)
{
    if (!text.contains(QLatin1String("create_note")) && !text.contains(QLatin1String("default_api")))
        return std::nullopt;
    const std::optional<QString> title = toolCodeArgument(QStringLiteral("title"), text);
    if (!title)
        return std::nullopt;
    const QString content = toolCodeArgument(QStringLiteral("content"), text).value_or(QString());
    GeminiFunctionCall call{
        QStringLiteral("create_note"),
        QHash<QString, QString>{{QStringLiteral("title"), *title}, {QStringLiteral("content"), content}}};
    return RecoveredCalls{cleanResponseText(text), {call}};
}

std::optional<QString> toolCodeArgument(const QString &name, const QString &text)
{
    Patterns scratch;
    for (const QRegularExpression &pattern : patternsFor(name, scratch)) {
        if (!pattern.isValid())
            continue;
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

} // namespace ReplyCleaning
