#pragma once

// Markdown shaped like what people paste or import into notes from the web:
// project READMEs, long changelogs (release headings, sections, bullets
// nested two and three deep, issue and commit links, code spans), API
// reference pages (endpoint headings, parameter tables, JSON and shell
// examples in fenced code, notes as quotes, numbered steps), library API
// references (a heading per class and member, code spans and links in every
// paragraph), release notes (long lists of short items, each with code and
// links), manuals (long nested lists, procedures, block quotes), link-heavy
// curated lists, pages of images, pages of wide tables, READMEs written with
// HTML blocks, long code listings and running meeting notes with tasks.
// Generated, so the same documents come out on every run; the word stock
// varies the line lengths the way real pages do.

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
// The generators never take two draws within one expression of + or within
// one call's arguments: the order in which those are evaluated is each
// compiler's own (right to left with one, left to right with another), so
// the documents, and the digests the tests hold them to, would change with
// the compiler. Such draws are taken one per statement into named locals,
// in the order the text reads. A chain of << and a condition (?:, &&, ||)
// are evaluated in order, so draws there may stay where they are.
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

inline QString sentence(Sequence &random, int minWords, int maxWords, const QStringList &stock = words())
{
    const int count = minWords + random.below(maxWords - minWords + 1);
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << stock.at(random.below(int(stock.size())));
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
    case 1: {
        const int shown = 1000 + random.below(9000);
        const int pull = 1000 + random.below(9000);
        text +=
            " ([#" + QString::number(shown) + "](https://github.com/acme/stream/pull/" + QString::number(pull) + "))";
        break;
    }
    case 2: text += ", see [the guide](https://docs.acme.dev/guide/" + words().at(random.below(20)) + ")"; break;
    case 3: text = "**" + words().at(random.below(20)) + ":** " + text; break;
    case 4: {
        const QString call = words().at(random.below(20));
        const QString emphasis = words().at(random.below(20));
        text += " `" + call + "()` and *" + emphasis + "*";
        break;
    }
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
        for (int i = 0; i < count; ++i) {
            const QString key = words().at(random.below(30));
            const QString value = sentence(random, 1, 4).toLower();
            lines << "  \"" + key + "_" + QString::number(i) + "\": \"" + value + "\",";
        }
        lines << "  \"ok\": true"
              << "}";
    } else if (language == u"bash") {
        for (int i = 0; i < count; ++i) {
            const QString endpoint = words().at(random.below(30));
            const QString field = words().at(random.below(30));
            const int value = random.below(100);
            lines << "curl -X POST https://api.acme.dev/v2/" + endpoint + " \\"
                  << "  -H \"Authorization: Bearer $TOKEN\" \\"
                  << "  -d '{\"" + field + "\": " + QString::number(value) + "}'";
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const QString indent(4 * random.below(3), u' ');
            const QString target = words().at(random.below(30));
            const QString function = words().at(random.below(30));
            const QString argument = words().at(random.below(30));
            const int number = random.below(1000);
            lines << indent + target + " = " + function + "(" + argument + ", " + QString::number(number) + ")";
        }
    }
    lines << "```";
}

inline void table(Sequence &random, QStringList &lines, int rows)
{
    lines << "| Name | Type | Required | Description |"
          << "|------|:----:|:--------:|-------------|";
    static const QStringList types{"string", "integer", "boolean", "object", "array", "timestamp"};
    for (int i = 0; i < rows; ++i) {
        const QString prefix = words().at(random.below(30));
        const QString name = words().at(random.below(30));
        const QString type = types.at(random.below(int(types.size())));
        const bool required = random.below(2);
        const QString description = richSentence(random, 4, 14);
        lines << "| `" + prefix + "_" + name + "` | " + type + " | " + (required ? "yes" : "no") + " | " + description
                + " |";
    }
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
        for (int p = 0, paragraphs = 1 + random.below(3); p < paragraphs; ++p) {
            const QString opening = detail::richSentence(random, 15, 45);
            const QString closing = detail::richSentence(random, 6, 20);
            lines << opening + " " + closing << "";
        }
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

// A library's API reference, as documentation generators write it: a module
// heading, then per class a heading, a paragraph and its members, each under
// a heading of its own with the signature in code; every paragraph holds
// several code spans (names, values, types) and links to other entries and
// to outside documentation; parameters and exceptions as short bullets, a
// version note in italics now and then, and a short example.
inline QString apiReference(int classes, quint32 seed)
{
    detail::Sequence random(seed);
    static const QStringList types{"str",
                                   "int",
                                   "bytes",
                                   "float",
                                   "bool",
                                   "Duration",
                                   "Mapping[str, str]",
                                   "Iterable[bytes]",
                                   "Callable[[Event], None]",
                                   "Optional[Token]"};
    static const QStringList verbs{"send",  "close", "open",   "read",    "write",  "flush", "retry",
                                   "fetch", "parse", "cancel", "connect", "listen", "reset", "drain"};
    static const QStringList nouns{"Client", "Stream", "Session", "Buffer", "Parser",   "Queue",  "Worker",
                                   "Token",  "Schema", "Cache",   "Event",  "Response", "Request"};
    const auto code = [&](detail::Sequence &r) {
        const int kind = r.below(4);
        const QString word = detail::words().at(r.below(int(detail::words().size())));
        if (kind == 0)
            return "`" + word + "`";
        if (kind == 1)
            return "`" + types.at(r.below(int(types.size()))) + "`";
        if (kind == 2)
            return QStringLiteral("`None`");
        return "`" + word + "_" + detail::words().at(r.below(30)) + "=True`";
    };
    const auto reference = [&](detail::Sequence &r) {
        const QString noun = nouns.at(r.below(int(nouns.size())));
        const QString verb = verbs.at(r.below(int(verbs.size())));
        switch (r.below(3)) {
        case 0: return "[`" + noun + "`](#acme.stream." + noun + ")";
        case 1: return "[`" + noun + "." + verb + "()`](#acme.stream." + noun + "." + verb + ")";
        default: {
            const QString topic = detail::words().at(r.below(30));
            return "[" + topic + " handling](https://docs.acme.dev/guide/" + topic + ".html#" + verb + ")";
        }
        }
    };
    // A sentence with a code span or a link in every few words.
    const auto paragraph = [&](detail::Sequence &r, int sentences) {
        QStringList parts;
        for (int s = 0; s < sentences; ++s) {
            QString text = detail::sentence(r, 3, 9);
            for (int m = 0, marks = 1 + r.below(3); m < marks; ++m) {
                const bool link = r.below(2);
                const QString mark = link ? reference(r) : code(r);
                const QString more = detail::sentence(r, 1, 5).toLower();
                text += " " + mark + " " + more;
            }
            parts << text + ".";
        }
        return parts.join(u' ');
    };
    QStringList lines{"# `acme.stream` reference", "", paragraph(random, 3), "", "## Contents", ""};
    QStringList classNames;
    for (int c = 0; c < classes; ++c) {
        classNames << nouns.at(c % nouns.size()) + (c < nouns.size() ? QString() : QString::number(c / nouns.size()));
        lines << "- [`" + classNames.last() + "`](#acme.stream." + classNames.last() + ")";
    }
    lines << "";
    for (int c = 0; c < classes; ++c) {
        const QString name = classNames.at(c);
        lines << "## class `acme.stream." + name + "`"
              << "" << paragraph(random, 2 + random.below(3)) << "";
        if (random.below(3) == 0)
            lines << "*New in version 2." + QString::number(random.below(12)) + ".*"
                  << "";
        for (int m = 0, members = 3 + random.below(8); m < members; ++m) {
            const QString verb = verbs.at(random.below(int(verbs.size())));
            const QString first = detail::words().at(random.below(30));
            const QString second = detail::words().at(random.below(30));
            lines << "### `" + name + "." + verb + "(" + first + ", *, " + second + "=None)`"
                  << "" << paragraph(random, 1 + random.below(3)) << "";
            if (random.below(3) > 0) {
                lines << "**Parameters:**"
                      << "";
                for (const QString &parameter : {first, second}) {
                    const QString parameterType = types.at(random.below(int(types.size())));
                    const QString description = detail::sentence(random, 3, 10).toLower();
                    QString item = "- `" + parameter + "` (`" + parameterType + "`) – " + description;
                    if (random.below(2) == 0)
                        item += ", see " + reference(random);
                    lines << item + ".";
                }
                lines << "";
            }
            const QString returned = reference(random);
            lines << "**Returns:** " + returned + " or `None` when the " + name.toLower() + " is closed."
                  << "";
            if (random.below(3) == 0) {
                const QString raised = reference(random);
                const QString reason = detail::sentence(random, 3, 8).toLower();
                lines << "**Raises:** " + raised + " – " + reason + "."
                      << "";
            }
            if (random.below(5) == 0) {
                lines << "```python"
                      << "client = acme.stream." + name + "(" + code(random).remove(u'`') + ")"
                      << "result = client." + verb + "(" + first + ")"
                      << "```"
                      << "";
            }
            if (random.below(6) == 0)
                lines << "> **Note:** " + paragraph(random, 1) << "";
        }
    }
    return lines.join(u'\n');
}

// Release notes as projects' release pages list them: a heading per release,
// sections of many short one-line items ("- " or, in some projects, "* "
// bullets), each naming the code it touches in a code span and linking its
// pull request and author. The items take the forms such pages use: a bold
// scope, a bold "Breaking:" before code, a "[BREAKING]" tag, dependency
// bumps with "~" version ranges, links to API entries whose text is code
// with parentheses, a word in italics. Now and then a contributor list and
// a "Full changelog" comparison link.
inline QString releaseNotes(int releases, quint32 seed)
{
    detail::Sequence random(seed);
    static const QStringList sections{"### Features", "### Bug fixes", "### Performance", "### Documentation",
                                      "### Internal"};
    static const QStringList verbs{"Fix",    "Add",   "Support", "Handle", "Speed up", "Document",
                                   "Remove", "Allow", "Reject",  "Rename", "Bump"};
    static const QStringList areas{"cli", "core", "http", "parser", "docs", "build", "tls", "cache"};
    static const QStringList classes{"Client", "Stream", "Parser", "Session", "Buffer", "Queue"};
    QStringList lines{"# Releases", ""};
    for (int r = 0; r < releases; ++r) {
        const QString version = QString("v%1.%2.%3").arg(5 - r / 60).arg((releases - r) / 5 % 20).arg(r % 5);
        const QString previous = QString("v%1.%2.%3").arg(5 - r / 60).arg((releases - r) / 5 % 20).arg(r % 5 + 1);
        const QString bullet = random.below(3) == 0 ? QStringLiteral("* ") : QStringLiteral("- ");
        lines << "## " + version + " (2024-" + QString::number(1 + r % 12).rightJustified(2, u'0') + "-"
                + QString::number(1 + r % 28).rightJustified(2, u'0') + ")"
              << "";
        for (int s = 0, count = 1 + random.below(4); s < count; ++s) {
            lines << sections.at((r + s) % sections.size()) << "";
            for (int i = 0, items = 3 + random.below(14); i < items; ++i) {
                const QString pull = QString::number(1000 + random.below(9000));
                const QString account = detail::words().at(random.below(30));
                const QString author = account + QString::number(random.below(90));
                const QString area = areas.at(random.below(int(areas.size())));
                const QString verb = verbs.at(random.below(int(verbs.size())));
                const QString object = detail::words().at(random.below(30));
                const QString symbol = object + "_" + detail::words().at(random.below(30));
                const QString rest = detail::sentence(random, 2, 7).toLower();
                QString item = bullet;
                switch (random.below(7)) {
                case 0: item += "[BREAKING] " + verb + " `" + symbol + "` " + rest; break;
                case 1: {
                    const int major = random.below(5);
                    const int minor = random.below(20);
                    item += "Bump `" + object + "` from ~" + QString::number(major) + "." + QString::number(minor)
                        + " to ~" + QString::number(major) + "." + QString::number(minor + 1);
                    break;
                }
                case 2: {
                    const QString type = classes.at(random.below(int(classes.size())));
                    item += "**Breaking:** `" + symbol + "()` now returns [`" + type + "`](https://docs.acme.dev/api/"
                        + type.toLower() + ") " + rest;
                    break;
                }
                case 3: {
                    const QString type = classes.at(random.below(int(classes.size())));
                    item += verb + " [`" + type + "::" + object + "()`](https://docs.acme.dev/api/" + type.toLower()
                        + "#" + object + ") " + rest;
                    break;
                }
                case 4: {
                    const QString word = detail::words().at(random.below(30));
                    item += verb + " *" + word + "* in `" + symbol + "` " + rest;
                    break;
                }
                default: item += "**" + area + ":** " + verb + " `" + symbol + "()` " + rest; break;
                }
                if (random.below(3) == 0) {
                    const QString flag = detail::words().at(random.below(30));
                    item += " with `--" + flag + "`";
                }
                item += " ([#" + pull + "](https://github.com/acme/stream/pull/" + pull + ")) by [@" + author
                    + "](https://github.com/" + author + ")";
                lines << item;
            }
            lines << "";
        }
        if (random.below(4) == 0) {
            QStringList people;
            for (int p = 0, count = 2 + random.below(5); p < count; ++p) {
                const QString account = detail::words().at(random.below(30));
                const QString login = account + QString::number(random.below(90));
                people << "[@" + login + "](https://github.com/" + login + ")";
            }
            lines << "Thanks to " + people.join(", ") + " for their first contributions."
                  << "";
        }
        lines << "**Full changelog**: [" + previous + "..." + version + "](https://github.com/acme/stream/compare/"
                + previous + "..." + version + ")"
              << "";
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

namespace detail {

// Words of prose: manuals, notes, captions.
inline const QStringList &proseWords()
{
    static const QStringList list{
        "the",      "settings", "window",   "open",     "select",  "choose",  "folder",  "file",    "menu",
        "button",   "click",    "then",     "team",     "project", "review",  "draft",   "budget",  "launch",
        "customer", "design",   "plan",     "week",     "agreed",  "next",    "step",    "shows",   "appears",
        "you",      "your",     "can",      "will",     "when",    "if",      "and",     "or",      "to",
        "of",       "in",       "on",       "for",      "with",    "from",    "by",      "at",      "this",
        "that",     "a",        "an",       "is",       "are",     "was",     "be",      "not",     "all",
        "each",     "list",     "view",     "panel",    "sidebar", "toolbar", "account", "sync",    "backup",
        "export",   "import",   "shortcut", "keyboard", "screen",  "preview", "tab",     "profile", "status"};
    return list;
}

inline QString prose(Sequence &random, int minWords, int maxWords)
{
    return sentence(random, minWords, maxWords, proseWords());
}

// Prose with the marks manuals and notes use: bold interface names, keyboard
// shortcuts and paths as code, links to other pages, emphasis.
inline QString richProse(Sequence &random, int minWords, int maxWords)
{
    static const QStringList shortcuts{"Ctrl+S", "Ctrl+Shift+P", "Alt+F4", "Ctrl+K Ctrl+O", "F2", "Esc"};
    QString text = prose(random, minWords, maxWords);
    switch (random.below(8)) {
    case 0: text += " (press `" + shortcuts.at(random.below(int(shortcuts.size()))) + "`)"; break;
    case 1: text = "Choose **" + proseWords().at(random.below(20)) + "** and " + text.toLower(); break;
    case 2: {
        const QString title = prose(random, 1, 3).toLower();
        const QString page = proseWords().at(random.below(30));
        const QString anchor = proseWords().at(random.below(30));
        text += ", see [" + title + "](https://help.acme.dev/manual/" + page + "#" + anchor + ")";
        break;
    }
    case 3: text += " in `~/.config/acme/" + proseWords().at(random.below(30)) + ".toml`"; break;
    case 4: text += " *" + proseWords().at(random.below(30)) + "*"; break;
    default: break;
    }
    return text + u'.';
}

inline QString person(Sequence &random)
{
    static const QStringList people{"Ana", "Luis", "Mei", "Tom", "Priya", "Jonas", "Fatima", "Kenji", "Olga", "Sam"};
    return people.at(random.below(int(people.size())));
}

inline QString uuid(Sequence &random)
{
    QString text;
    for (int part : {8, 4, 4, 4, 12}) {
        if (!text.isEmpty())
            text += u'-';
        for (int i = 0; i < part; ++i)
            text += QString::number(random.below(16), 16).toUpper();
    }
    return text;
}

} // namespace detail

// A user manual: chapters and sections, numbered procedures whose steps hold
// bullets and sub-steps, option lists nested up to four deep, notes, tips and
// warnings as block quotes (several lines, lists and a second level inside),
// shortcuts and paths as code, an example now and then.
inline QString manual(int chapters, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Acme Notes User Guide", "", detail::richProse(random, 20, 45), ""};
    static const QStringList callouts{"**Note:**", "**Tip:**", "**Warning:**", "**Important:**"};
    for (int c = 0; c < chapters; ++c) {
        lines << "## " + QString::number(c + 1) + ". " + detail::prose(random, 2, 5) << ""
              << detail::richProse(random, 25, 70) << "";
        for (int s = 0, sections = 2 + random.below(4); s < sections; ++s) {
            lines << "### " + QString::number(c + 1) + "." + QString::number(s + 1) + " " + detail::prose(random, 2, 6)
                  << "" << detail::richProse(random, 15, 50) << "";
            switch (random.below(4)) {
            case 0:
            case 1:
                for (int step = 0, steps = 3 + random.below(7); step < steps; ++step) {
                    lines << QString::number(step + 1) + ". " + detail::richProse(random, 4, 16);
                    for (int b = 0, bullets = random.below(4); b < bullets; ++b) {
                        lines << "   - " + detail::richProse(random, 3, 12);
                        if (random.below(3) == 0)
                            lines << "     - " + detail::richProse(random, 3, 10);
                    }
                    if (random.below(5) == 0)
                        lines << "   1. " + detail::richProse(random, 3, 10)
                              << "   2. " + detail::richProse(random, 3, 10);
                }
                break;
            case 2:
                for (int i = 0, items = 4 + random.below(10); i < items; ++i) {
                    const QString option = detail::proseWords().at(random.below(30));
                    lines << "- **" + option + "**: " + detail::richProse(random, 4, 18);
                    for (int depth = 1; depth < 4 && random.below(2) == 0; ++depth) {
                        for (int j = 0, subs = 1 + random.below(3); j < subs; ++j)
                            lines << QString(2 * depth, u' ') + "- " + detail::richProse(random, 3, 14);
                    }
                }
                break;
            default:
                lines << detail::richProse(random, 20, 60);
                detail::codeBlock(random, lines, 2, 8);
                break;
            }
            lines << "";
            if (random.below(2) == 0) {
                const QString callout = callouts.at(random.below(int(callouts.size())));
                lines << "> " + callout + " " + detail::richProse(random, 8, 30);
                for (int q = 0, more = random.below(4); q < more; ++q)
                    lines << "> " + detail::richProse(random, 6, 24);
                if (random.below(3) == 0)
                    lines << ">"
                          << "> - " + detail::richProse(random, 3, 10) << "> - " + detail::richProse(random, 3, 10);
                if (random.below(4) == 0)
                    lines << ">"
                          << "> > " + detail::richProse(random, 5, 15);
                lines << "";
            }
        }
    }
    return lines.join(u'\n');
}

// A curated "awesome" list: a badge, a table of contents of anchor links two
// deep, then categories of one-line entries, each a link, a description and
// often a badge image, some with sub-entries.
inline QString awesomeList(int categories, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Awesome Streams [![Awesome](https://awesome.re/badge.svg)](https://awesome.re)",
                      "",
                      "> A curated list of stream processing libraries, tools and resources.",
                      "",
                      "## Contents",
                      ""};
    QStringList names;
    for (int c = 0; c < categories; ++c) {
        names << detail::sentence(random, 1, 3);
        lines << "- [" + names.last() + "](#" + names.last().toLower().replace(u' ', u'-') + ")";
        for (int s = 0, subs = random.below(4); s < subs; ++s) {
            const QString sub = detail::sentence(random, 1, 2);
            lines << "  - [" + sub + "](#" + sub.toLower().replace(u' ', u'-') + ")";
        }
    }
    lines << "";
    for (int c = 0; c < categories; ++c) {
        lines << "## " + names.at(c) << ""
              << "*" + detail::sentence(random, 6, 14) + ".*"
              << "";
        for (int group = 0, groups = 1 + random.below(3); group < groups; ++group) {
            if (group > 0)
                lines << "### " + detail::sentence(random, 1, 3) << "";
            for (int e = 0, entries = 5 + random.below(20); e < entries; ++e) {
                const QString account = detail::words().at(random.below(30));
                const QString owner = account + QString::number(random.below(100));
                const QString project = detail::words().at(random.below(30));
                const QString repo = project + "-" + detail::words().at(random.below(30));
                QString line = "- [" + repo + "](https://github.com/" + owner + "/" + repo + ") - "
                    + detail::sentence(random, 4, 16) + ".";
                if (random.below(3) == 0)
                    line += " ![GitHub stars](https://img.shields.io/github/stars/" + owner + "/" + repo
                        + "?style=flat-square)";
                if (random.below(6) == 0)
                    line += " [docs](https://" + repo + ".readthedocs.io/en/latest/)";
                lines << line;
                if (random.below(8) == 0) {
                    const QString plugin = detail::words().at(random.below(30));
                    lines << "  - [" + repo + "-" + plugin + "](https://github.com/" + owner + "/" + repo
                            + "-plugins) - " + detail::sentence(random, 3, 10) + ".";
                }
            }
            lines << "";
        }
    }
    lines << "## Contributing"
          << ""
          << "Contributions welcome! Read the [contribution guidelines](contributing.md) first."
          << "";
    return lines.join(u'\n');
}

// A page of pictures: a tour of a release or a design review. Images on
// lines of their own and linked thumbnails, captions in italics, short
// paragraphs, images inside list items and table cells, HTML images with a
// width, and the note's own pasted pictures and files as markers.
inline QString imagePage(int sections, quint32 seed)
{
    detail::Sequence random(seed);
    const QString assets = QStringLiteral("https://docs.acme.dev/assets/tour/");
    QStringList lines{"# What's new in Acme Notes 4.2", "", "![Release banner](" + assets + "banner@2x.png)", ""};
    for (int s = 0; s < sections; ++s) {
        const QString slug = detail::proseWords().at(random.below(30)) + "-" + QString::number(s);
        lines << "## " + detail::prose(random, 2, 5) << "" << detail::richProse(random, 15, 40) << "";
        switch (random.below(5)) {
        case 0: {
            const QString alt = detail::prose(random, 2, 6);
            const QString title = detail::prose(random, 2, 4);
            const QString caption = detail::prose(random, 4, 12);
            lines << "![" + alt + "](" + assets + slug + ".png \"" + title + "\")"
                  << "*" + caption + "*";
            break;
        }
        case 1: {
            const QString light = detail::prose(random, 2, 5);
            const QString dark = detail::prose(random, 2, 5);
            lines << "[![" + light + "](" + assets + slug + "-thumb.png)](" + assets + slug + ".png) [![" + dark + "]("
                    + assets + slug + "-dark-thumb.png)](" + assets + slug + "-dark.png)";
            break;
        }
        case 2:
            for (int i = 0, items = 2 + random.below(4); i < items; ++i) {
                const QString icon = detail::proseWords().at(random.below(30));
                const QString label = detail::proseWords().at(random.below(30));
                lines << "- ![icon](" + assets + "icons/" + icon + ".svg) **" + label + "** "
                        + detail::richProse(random, 4, 12);
            }
            break;
        case 3:
            lines << "| Light | Dark |"
                  << "| --- | --- |"
                  << "| ![" + slug + " light](" + assets + slug + "-light.png) | ![" + slug + " dark](" + assets + slug
                    + "-dark.png) |";
            break;
        default:
            lines << "<img src=\"" + assets + slug + ".gif\" alt=\"" + detail::prose(random, 2, 5)
                    + "\" width=\"640\">";
            break;
        }
        lines << "";
        if (random.below(3) == 0)
            lines << "{{img:" + detail::uuid(random) + "}}"
                  << "";
        if (random.below(8) == 0)
            lines << "{{attachment:" + detail::uuid(random) + "}}"
                  << "";
    }
    return lines.join(u'\n');
}

// A page of wide tables: browser and runtime support, benchmark results and
// a settings reference, ten to sixteen columns with aligned columns, code,
// links, marks and numbers in the cells.
inline QString wideTables(int tables, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Compatibility and benchmarks", "", detail::richSentence(random, 15, 35), ""};
    static const QStringList platforms{"Chrome",     "Edge",     "Firefox", "Safari",  "Opera",
                                       "iOS Safari", "Android",  "Samsung", "Node",    "Deno",
                                       "Bun",        "Electron", "Workers", "WebView", "Tauri"};
    static const QStringList marks{"✅", "❌", "⚠️", "🚧"};
    for (int t = 0; t < tables; ++t) {
        const int columns = 10 + random.below(7);
        lines << "## " + detail::sentence(random, 2, 5) << "" << detail::richSentence(random, 10, 25) << "";
        QString header = "| Feature |";
        QString separator = "|:--------|";
        for (int c = 1; c < columns; ++c) {
            header += " " + platforms.at((c - 1 + t) % platforms.size()) + " |";
            separator += c % 3 == 0 ? "---:|" : ":---:|";
        }
        lines << header << separator;
        for (int r = 0, rows = 15 + random.below(40); r < rows; ++r) {
            const QString object = detail::words().at(random.below(30));
            QString row = "| `" + object + "." + detail::words().at(random.below(30)) + "()` |";
            for (int c = 1; c < columns; ++c) {
                switch (random.below(5)) {
                case 0: row += " " + marks.at(random.below(int(marks.size()))) + " |"; break;
                case 1: {
                    const int major = 10 + random.below(120);
                    row += " " + marks.at(0) + " " + QString::number(major) + "." + QString::number(random.below(10))
                        + " |";
                    break;
                }
                case 2: row += " " + QString::number(random.below(100000) / 100.0, 'f', 2) + " ms |"; break;
                case 3: {
                    const int shown = random.below(9000);
                    row += " [#" + QString::number(shown) + "](https://bugs.acme.dev/"
                        + QString::number(random.below(9000)) + ") |";
                    break;
                }
                default: row += " " + detail::words().at(random.below(30)) + " |"; break;
                }
            }
            lines << row;
        }
        lines << "";
    }
    return lines.join(u'\n');
}

// A README written with HTML blocks: a centred logo and title, badges in a
// paragraph tag, collapsible sections, a table of contributors, comments,
// keyboard keys and line breaks, with Markdown between them.
inline QString htmlPage(int sections, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{
        "<p align=\"center\">",
        "  <img src=\"https://raw.githubusercontent.com/acme/stream/main/docs/logo.svg\" alt=\"acme-stream logo\" "
        "width=\"160\" height=\"160\">",
        "</p>",
        "<h1 align=\"center\">acme-stream</h1>",
        "<p align=\"center\">",
        "  <a href=\"https://github.com/acme/stream/actions\"><img "
        "src=\"https://img.shields.io/github/actions/workflow/status/acme/stream/ci.yml\" alt=\"Build\"></a>",
        "  <a href=\"https://www.npmjs.com/package/acme-stream\"><img "
        "src=\"https://img.shields.io/npm/v/acme-stream.svg\" alt=\"npm\"></a>",
        "</p>",
        "",
        "<!-- This file is generated from docs/readme.hbs: edit that instead. -->",
        ""};
    for (int s = 0; s < sections; ++s) {
        lines << "## " + detail::sentence(random, 1, 4) << "" << detail::richSentence(random, 12, 35) << "";
        switch (random.below(4)) {
        case 0:
            lines << "<details>"
                  << "<summary><b>" + detail::sentence(random, 2, 6) + "</b></summary>"
                  << "";
            for (int i = 0, items = 2 + random.below(5); i < items; ++i)
                lines << "- " + detail::richSentence(random, 4, 14);
            lines << "";
            detail::codeBlock(random, lines, 2, 6);
            lines << ""
                  << "</details>";
            break;
        case 1:
            lines << "<table>"
                  << "  <tr>";
            for (int p = 0, people = 3 + random.below(5); p < people; ++p) {
                const QString handle = detail::words().at(random.below(30));
                const QString login = handle + QString::number(random.below(99));
                lines << "    <td align=\"center\"><a href=\"https://github.com/" + login
                        + "\"><img src=\"https://avatars.githubusercontent.com/u/"
                        + QString::number(random.next() % 900000) + "?v=4\" width=\"100px;\" alt=\"\"/><br /><sub><b>"
                        + login + "</b></sub></a></td>";
            }
            lines << "  </tr>"
                  << "</table>";
            break;
        case 2: {
            const QChar key(u'A' + random.below(26));
            lines << "Press <kbd>Ctrl</kbd> + <kbd>" + QString(key) + "</kbd> to "
                    + detail::sentence(random, 3, 10).toLower() + ".<br>"
                  << detail::sentence(random, 5, 15) + " <sup>[" + QString::number(s + 1) + "]</sup>";
            break;
        }
        default:
            lines << "<div align=\"center\">"
                  << "  <img src=\"https://raw.githubusercontent.com/acme/stream/main/docs/"
                    + detail::words().at(random.below(30)) + ".png\" width=\"720\">"
                  << "  <p><em>" + detail::sentence(random, 4, 10) + "</em></p>"
                  << "</div>";
            break;
        }
        lines << "";
    }
    return lines.join(u'\n');
}

// A tutorial that is mostly code: long listings of a program in several
// languages with a few lines of text between them.
inline QString codeListing(int listings, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Building a stream server, step by step", ""};
    for (int l = 0; l < listings; ++l) {
        lines << "## Step " + QString::number(l + 1) + ": " + detail::sentence(random, 2, 5) << ""
              << detail::richSentence(random, 12, 40) << "";
        switch (l % 4) {
        case 0: {
            lines << "```cpp";
            for (int f = 0, functions = 6 + random.below(10); f < functions; ++f) {
                const QString comment = detail::sentence(random, 4, 12);
                const QString type = detail::words().at(random.below(30));
                const QString name = detail::words().at(random.below(30));
                const QString parameter = detail::words().at(random.below(30));
                lines << "// " + comment + "."
                      << "std::optional<" + type + "_t> " + name + "_" + QString::number(f) + "(const Buffer &in, int "
                        + parameter + ")"
                      << "{";
                for (int i = 0, body = 3 + random.below(12); i < body; ++i) {
                    const QString indent(4 * (1 + random.below(3)), u' ');
                    switch (random.below(4)) {
                    case 0: lines << indent + "if (in.size() < " + QString::number(random.below(512)) + ") {"; break;
                    case 1: lines << indent + "}"; break;
                    case 2:
                        lines << indent + "return std::nullopt; // " + detail::sentence(random, 2, 6).toLower();
                        break;
                    default: {
                        const QString variable = detail::words().at(random.below(30));
                        const int bits = 8 << random.below(3);
                        const int offset = random.below(64);
                        lines << indent + "auto " + variable + " = in.read<uint" + QString::number(bits) + "_t>("
                                + QString::number(offset) + ");";
                        break;
                    }
                    }
                }
                lines << "}"
                      << "";
            }
            lines << "```";
            break;
        }
        case 1: {
            lines << "```python";
            for (int f = 0, functions = 6 + random.below(10); f < functions; ++f) {
                const QString name = detail::words().at(random.below(30));
                const QString parameter = detail::words().at(random.below(30));
                const int timeout = random.below(60);
                lines << "def " + name + "_" + QString::number(f) + "(self, " + parameter
                        + ", *, timeout=" + QString::number(timeout) + "):"
                      << "    \"\"\"" + detail::sentence(random, 4, 12) + ".\"\"\"";
                for (int i = 0, body = 3 + random.below(12); i < body; ++i) {
                    const QString indent(4 * (1 + random.below(3)), u' ');
                    const QString target = detail::words().at(random.below(30));
                    const QString method = detail::words().at(random.below(30));
                    const QString container = detail::words().at(random.below(30));
                    const QString key = detail::words().at(random.below(30));
                    const int number = random.below(100);
                    lines << indent + target + " = self." + method + "(" + container + "[\"" + key + "\"], "
                            + QString::number(number) + ")";
                }
                lines << "";
            }
            lines << "```";
            break;
        }
        case 2: {
            lines << "```sql";
            for (int t = 0, statements = 4 + random.below(8); t < statements; ++t) {
                lines << "CREATE TABLE " + detail::words().at(random.below(30)) + "_" + QString::number(t) + " (";
                for (int c = 0, columns = 3 + random.below(10); c < columns; ++c) {
                    const QString column = detail::words().at(random.below(30));
                    const QString type = QStringList{"INTEGER", "TEXT", "BLOB", "REAL"}.at(random.below(4));
                    const bool required = random.below(3) == 0;
                    lines << "    " + column + "_" + QString::number(c) + " " + type + (required ? " NOT NULL" : "")
                            + ",";
                }
                lines << "    PRIMARY KEY (id)"
                      << ");"
                      << "";
            }
            lines << "```";
            break;
        }
        default: {
            lines << "```yaml";
            for (int k = 0, keys = 10 + random.below(30); k < keys; ++k) {
                const QString indent(2 * random.below(4), u' ');
                const QString key = detail::words().at(random.below(30));
                // The value is drawn only for the keys that have one.
                const QString value = random.below(3) ? " " + detail::words().at(random.below(30)) : QString();
                lines << indent + key + ":" + value;
                if (random.below(5) == 0)
                    lines << "  - \"" + detail::sentence(random, 1, 4).toLower() + "\"";
            }
            lines << "```";
            break;
        }
        }
        lines << "";
    }
    return lines.join(u'\n');
}

// A running meeting-notes note: one meeting after another, each with its
// attendees, agenda, discussion bullets nested two deep, decisions quoted,
// links to documents, action items as tasks with priorities and due dates
// (some done), and a rule between meetings.
inline QString meetingNotes(int meetings, quint32 seed)
{
    detail::Sequence random(seed);
    QStringList lines{"# Product team sync", "",
                      "Running notes, newest first. Agenda doc: "
                      "[Team sync agenda](https://docs.acme.dev/d/1Xy7-agenda/edit)",
                      ""};
    static const QStringList priorities{"high", "medium", "low"};
    for (int m = 0; m < meetings; ++m) {
        const QString date = QString("2025-%1-%2")
                                 .arg(1 + (meetings - m) % 12, 2, 10, QChar(u'0'))
                                 .arg(1 + (meetings - m) % 28, 2, 10, QChar(u'0'));
        QStringList attendees;
        for (int a = 0; a < 4; ++a)
            attendees << detail::person(random);
        lines << "## Weekly sync, " + date << ""
              << "**Attendees:** " + attendees.first(3).join(", ") + " and " + attendees.last() << ""
              << "### Agenda"
              << "";
        for (int a = 0, items = 2 + random.below(4); a < items; ++a)
            lines << QString::number(a + 1) + ". " + detail::richProse(random, 2, 8);
        lines << ""
              << "### Notes"
              << "";
        for (int n = 0, notes = 3 + random.below(8); n < notes; ++n) {
            const QString speaker = detail::person(random);
            lines << "- " + speaker + ": " + detail::richProse(random, 5, 25);
            for (int sub = 0, subs = random.below(3); sub < subs; ++sub) {
                lines << "  - " + detail::richProse(random, 3, 15);
                if (random.below(4) == 0)
                    lines << "    - " + detail::richProse(random, 3, 10);
            }
        }
        lines << "";
        if (random.below(2) == 0)
            lines << "> Decision: " + detail::prose(random, 6, 20) + "."
                  << "";
        lines << "### Action items"
              << "";
        for (int t = 0, tasks = 2 + random.below(6); t < tasks; ++t) {
            // The newest meeting's tasks are all open: whether a task is done is
            // drawn for the older meetings only.
            const bool done = m > 0 && random.below(3);
            const QString owner = detail::person(random);
            QString task = (done ? "- [x] " : "- [ ] ") + owner + ": " + detail::prose(random, 3, 10).toLower();
            if (random.below(4) == 0)
                task += " ([doc](https://docs.acme.dev/d/" + QString::number(random.next(), 36) + "))";
            if (random.below(2) == 0)
                task += " @p(" + priorities.at(random.below(3)) + ")";
            if (random.below(2) == 0)
                task += " @due(" + date.left(8) + QString::number(1 + random.below(28)).rightJustified(2, u'0') + ")";
            lines << task;
        }
        lines << ""
              << "---"
              << "";
    }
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
        {"api-reference", apiReference(13, 20)},
        {"api-reference-long", apiReference(60, 21)},
        {"release-notes", releaseNotes(40, 22)},
        {"release-notes-long", releaseNotes(240, 23)},
        {"manual", manual(12, 12)},
        {"manual-long", manual(60, 13)},
        {"awesome-list", awesomeList(40, 14)},
        {"image-page", imagePage(150, 15)},
        {"wide-tables", wideTables(12, 16)},
        {"html-readme", htmlPage(80, 17)},
        {"code-listing", codeListing(24, 18)},
        {"meeting-notes", meetingNotes(60, 19)},
    };
    return set;
}

} // namespace RealWorldMarkdown
