#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <initializer_list>
#include <optional>
#include <variant>

// What a reader of a speech model's file found wrong with it, told from the
// file's own header and length, before the speech library reads it.
struct ModelFileFault
{
    enum class Kind {
        Unreadable,         // it does not open
        NoHeader,           // it does not begin as a file of its kind does
        CountsDisagree,     // its header's counts do not agree with each other
        EndsEarly,          // it ends inside what its header describes
        CutShort,           // it holds fewer bytes than its header calls for
        LongerThanDeclared, // it holds more bytes than its header calls for, which the library refuses
    };
    Kind kind = Kind::NoHeader;
    qint64 declared = 0; // the bytes its header calls for (CutShort, LongerThanDeclared)
    qint64 held = 0;     // the bytes it holds
};

// A reader's answer: the file's counts, or what is wrong with it.
template<typename Layout> using ModelFileRead = std::variant<Layout, ModelFileFault>;

// A speech model's file read in small pieces at the places its header names,
// never past its end: a piece is at most MaxPiece bytes, so a reader takes what
// a header says without reading what follows it. Values are 32-bit integers in
// the byte order the file declares.
class ModelFileBytes
{
public:
    static constexpr qint64 MaxPiece = 64 * 1024;

    explicit ModelFileBytes(const QString &path);

    bool isOpen() const { return m_open; }
    qint64 size() const { return m_size; }
    // Values stored in the other byte order than this machine's.
    void setSwapped(bool swapped) { m_swapped = swapped; }
    bool isSwapped() const { return m_swapped; }

    // None when the file ends first.
    std::optional<qint32> int32At(qint64 offset);
    std::optional<quint32> uint32At(qint64 offset);
    // At most `count` (and MaxPiece) bytes; fewer where the file ends.
    QByteArray bytesAt(qint64 offset, qint64 count);

    // Counts are held within a bound far past any file's length, so that sums and products of a few of them
    // never wrap, whatever a header says.
    static constexpr qint64 CountBound = qint64(1) << 60;
    // A count written as text in a header, held within the bound; none when the text is no number (or one
    // past 64 bits).
    static std::optional<qint64> textCount(const QByteArray &text);
    // The product of counts read from a header, held at the bound rather than wrapped.
    static qint64 product(std::initializer_list<qint64> counts);

    // A fault of the file found by its reader.
    ModelFileFault fault(ModelFileFault::Kind kind, qint64 declared = 0) const { return {kind, declared, m_size}; }
    // The length a header calls for, checked against the file's: shorter is
    // cut, and longer too when the library takes nothing after the declared end.
    std::optional<ModelFileFault> lengthFault(qint64 declared, bool exact) const;

private:
    QFile m_file;
    bool m_open = false;
    bool m_swapped = false;
    qint64 m_size = 0;
};
