#pragma once

// Markdown shaped like what people paste or import into notes from the web:
// project READMEs, long changelogs (release headings, sections, bullets
// nested two and three deep, issue and commit links, code spans) and API
// reference pages (endpoint headings, parameter tables, JSON and shell
// examples in fenced code, notes as quotes, numbered steps). Generated, so
// the same documents come out on every run; the word stock varies the line
// lengths the way real pages do.

#include <QList>
#include <QString>
#include <QStringList>

namespace RealWorldMarkdown {

struct Document
{
    QString name;
    QString text;
};

namespace detail {

// A small deterministic sequence (no dependence on the library's generator).
class Sequence
{
public:
    explicit Sequence(quint32 seed) : m_state(seed * 2654435761u + 1) {}
    quint32 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int below(int bound) { return int(next() % quint32(bound)); }

private:
    quint32 m_state;
};

inline const QStringList &words()
{
    static const QStringList list{
        "the",      "stream",     "client",  "request",    "response", "buffer",  "timeout", "handler", "server",
        "returns",  "when",       "option",  "parser",     "cache",    "value",   "default", "config",  "errors",
        "header",   "body",       "retry",   "connection", "token",    "session", "queue",   "worker",  "event",
        "callback", "payload",    "schema",  "field",      "index",    "release", "support", "fixes",   "adds",
        "removes",  "deprecated", "instead", "now",        "with",     "without", "during",  "after",   "before",
        "an",       "a",          "of",      "to",         "for",      "in",      "on",      "is",      "are",
        "be",       "can",        "must",    "should",     "only",     "also"};
    return list;
}

inline QString sentence(Sequence &random, int minWords, int maxWords)
{
    const int count = minWords + random.below(maxWords - minWords + 1);
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << words().at(random.below(int(words().size())));
    QString text = out.join(u' ');
    text[0] = text[0].toUpper();
    return text;
}

// A sentence with some of the inline marks real pages use: code spans,
// links, emphasis.
inline QString richSentence(Sequence &random, int minWords, int maxWords)
{
    QString text = sentence(random, minWords, maxWords);
    switch (random.below(6)) {
    case 0: text += " (`" + words().at(random.below(int(words().size()))) + "_" + "id`)"; break;
    case 1:
        text += " ([#" + QString::number(1000 + random.below(9000)) + "](https://github.com/acme/stream/pull/"
            + QString::number(1000 + random.below(9000)) + "))";
        break;
    case 2: text += ", see [the guide](https://docs.acme.dev/guide/" + words().at(random.below(20)) + ")"; break;
    case 3: text = "**" + words().at(random.below(20)) + ":** " + text; break;
    case 4: text += " `" + words().at(random.below(20)) + "()` and *" + words().at(random.below(20)) + "*"; break;
    default: break;
    }
    return text + u'.';
}

inline void codeBlock(Sequence &random, QStringList &lines, int minLines, int maxLines)
{
    static const QStringList languages{"json", "bash", "python", "js", "go", ""};
    const QString language = languages.at(random.below(int(languages.size())));
    lines << "```" + language;
    const int count = minLines + random.below(maxLines - minLines + 1);
    if (language == u"json") {
        lines << "{";
        for (int i = 0; i < count; ++i)
            lines << "  \"" + words().at(random.below(30)) + "_" + QString::number(i) + "\": \""
                    + sentence(random, 1, 4).toLower() + "\",";
        lines << "  \"ok\": true"
              << "}";
    } else if (language == u"bash") {
        for (int i = 0; i < count; ++i)
            lines << "curl -X POST https://api.acme.dev/v2/" + words().at(random.below(30)) + " \\"
                  << "  -H \"Authorization: Bearer $TOKEN\" \\"
                  << "  -d '{\"" + words().at(random.below(30)) + "\": " + QString::number(random.below(100)) + "}'";
    } else {
        for (int i = 0; i < count; ++i)
            lines << QString(4 * random.below(3), u' ') + words().at(random.below(30)) + " = "
                    + words().at(random.below(30)) + "(" + words().at(random.below(30)) + ", "
                    + QString::number(random.below(1000)) + ")";
    }
    lines << "```";
}

inline void table(Sequence &random, QStringList &lines, int rows)
{
    lines << "| Name | Type | Required | Description |"
          << "|------|:----:|:--------:|-------------|";
    static const QStringList types{"string", "integer", "boolean", "object", "array", "timestamp"};
    for (int i = 0; i < rows; ++i)
        lines << "| `" + words().at(random.below(30)) + "_" + words().at(random.below(30)) + "` | "
                + types.at(random.below(int(types.size()))) + " | " + (random.below(2) ? "yes" : "no") + " | "
                + richSentence(random, 4, 14) + " |";
}

} // namespace detail

// A changelog: releases newest first, each with up to four sections of
// bullets, a third of them with sub-bullets and some with a third level.
inline QString changelog(int releases, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Changelog", "",
                      "All notable changes to this project are documented in this file. The format is based on "
                      "[Keep a Changelog](https://keepachangelog.com/en/1.1.0/).",
                      ""};
    static const QStringList sections{"### Added", "### Changed", "### Fixed", "### Deprecated", "### Security"};
    for (int r = 0; r < releases; ++r) {
        const int major = 4 - r / 40;
        const QString version =
            QString("%1.%2.%3").arg(qMax(0, major)).arg((releases - r) / 6 % 10).arg((releases - r) % 6);
        lines << "## [" + version + "](https://github.com/acme/stream/compare/v" + version + "...HEAD) - 2024-"
                + QString::number(1 + r % 12).rightJustified(2, u'0') + "-"
                + QString::number(1 + r % 28).rightJustified(2, u'0')
              << "";
        const int sectionCount = 1 + random.below(4);
        for (int s = 0; s < sectionCount; ++s) {
            lines << sections.at((r + s) % sections.size()) << "";
            const int items = 2 + random.below(9);
            for (int i = 0; i < items; ++i) {
                lines << "- " + detail::richSentence(random, 5, 22);
                if (random.below(3) == 0) {
                    for (int j = 0, subs = 1 + random.below(4); j < subs; ++j) {
                        lines << "  - " + detail::richSentence(random, 3, 16);
                        if (random.below(5) == 0)
                            lines << "    - " + detail::richSentence(random, 3, 10);
                    }
                }
            }
            lines << "";
        }
    }
    return lines.join(u'\n');
}

// A changelog as release tools write it: "* " bullets (nested "  * "), a
// bold scope, issue and commit links in parentheses, and reference links
// ("[v1.2.0]: https://…") at the foot.
inline QString conventionalChangelog(int releases, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Changelog", ""};
    static const QStringList sections{"### Features", "### Bug Fixes", "### Performance Improvements",
                                      "### ⚠ BREAKING CHANGES"};
    QStringList references;
    for (int r = 0; r < releases; ++r) {
        const QString version = QString("%1.%2.%3").arg(3 - r / 100).arg((releases - r) / 7 % 10).arg(r % 7);
        lines << "## [" + version + "](https://github.com/acme/stream/compare/v" + version + "...v" + version
                + "-next) (2024-" + QString::number(1 + r % 12).rightJustified(2, u'0') + "-"
                + QString::number(1 + r % 28).rightJustified(2, u'0') + ")"
              << "";
        for (int s = 0, count = 1 + random.below(3); s < count; ++s) {
            lines << sections.at((r + s) % sections.size()) << "";
            for (int i = 0, items = 1 + random.below(8); i < items; ++i) {
                const QString issue = QString::number(100 + random.below(4000));
                const QString commit = QString::number(random.next(), 16).left(7);
                QString line = "* ";
                if (random.below(2) == 0)
                    line += "**" + detail::words().at(random.below(30)) + ":** ";
                line += detail::sentence(random, 3, 14).toLower() + " ([#" + issue
                    + "](https://github.com/acme/stream/issues/" + issue + ")) ([" + commit
                    + "](https://github.com/acme/stream/commit/" + commit + "))";
                lines << line;
                if (random.below(6) == 0)
                    lines << "  * " + detail::richSentence(random, 3, 12);
            }
            lines << "";
        }
        references << "[" + version + "]: https://github.com/acme/stream/releases/tag/v" + version;
    }
    lines << references;
    return lines.join(u'\n');
}

// An HTTP or stream API reference: per endpoint a heading, a paragraph, a
// parameter table, request and response examples, a note and the steps.
inline QString apiPage(int endpoints, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Acme Stream API", "", detail::richSentence(random, 12, 30), "", "## Contents", ""};
    static const QStringList methods{"GET", "POST", "PUT", "PATCH", "DELETE"};
    for (int e = 0; e < endpoints; ++e)
        lines << QString::number(e + 1) + ". [" + methods.at(e % 5) + " /v2/" + detail::words().at(e % 30)
                + "](#endpoint-" + QString::number(e) + ")";
    lines << "";
    for (int e = 0; e < endpoints; ++e) {
        lines << "## " + methods.at(e % 5) + " /v2/" + detail::words().at(e % 30) + "/{id}"
              << "";
        for (int p = 0, paragraphs = 1 + random.below(3); p < paragraphs; ++p)
            lines << detail::richSentence(random, 15, 45) + " " + detail::richSentence(random, 6, 20) << "";
        lines << "### Parameters"
              << "";
        detail::table(random, lines, 3 + random.below(8));
        lines << ""
              << "### Example request"
              << "";
        detail::codeBlock(random, lines, 3, 12);
        lines << ""
              << "### Response"
              << "";
        detail::codeBlock(random, lines, 4, 20);
        lines << "";
        if (random.below(2) == 0)
            lines << "> **Note:** " + detail::sentence(random, 8, 25) + "."
                  << "";
        if (random.below(3) == 0) {
            for (int s = 0, steps = 2 + random.below(4); s < steps; ++s)
                lines << QString::number(s + 1) + ". " + detail::richSentence(random, 5, 15);
            lines << "";
        }
    }
    return lines.join(u'\n');
}

// A README: badges, introduction, install and usage code, a feature list,
// an options table, links.
inline QString readme(int sections, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{
        "# acme-stream",
        "",
        "[![Build](https://img.shields.io/github/actions/workflow/status/acme/stream/ci.yml)](https://github.com/"
        "acme/stream/actions) [![npm](https://img.shields.io/npm/v/acme-stream.svg)](https://www.npmjs.com/"
        "package/acme-stream)",
        "",
        detail::richSentence(random, 15, 40),
        "",
        "## Installation",
        ""};
    detail::codeBlock(random, lines, 1, 3);
    lines << "";
    for (int s = 0; s < sections; ++s) {
        lines << "## " + detail::sentence(random, 1, 4) << "" << detail::richSentence(random, 10, 35) << "";
        switch (s % 3) {
        case 0:
            for (int i = 0, items = 3 + random.below(6); i < items; ++i)
                lines << (s % 2 ? "* " : "- ") + detail::richSentence(random, 3, 14);
            break;
        case 1: detail::codeBlock(random, lines, 3, 15); break;
        default: detail::table(random, lines, 2 + random.below(6)); break;
        }
        lines << "";
    }
    lines << "## License"
          << ""
          << "MIT © Acme";
    return lines.join(u'\n');
}

// The set: small, middling and long pages of each kind, the long changelogs
// and API pages being the ones that matter most.
inline const QList<Document> &documents()
{
    static const QList<Document> set{
        {"readme-small", readme(4, 1)},
        {"readme", readme(12, 2)},
        {"readme-large", readme(40, 3)},
        {"changelog", changelog(30, 4)},
        {"changelog-long", changelog(150, 5)},
        {"changelog-huge", changelog(600, 6)},
        {"changelog-release-tool", conventionalChangelog(60, 10)},
        {"changelog-release-tool-long", conventionalChangelog(400, 11)},
        {"api-page", apiPage(8, 7)},
        {"api-http", apiPage(40, 8)},
        {"api-stream-long", apiPage(160, 9)},
    };
    return set;
}

} // namespace RealWorldMarkdown
