#pragma once

#include <QObject>
#include <QString>

// The progress of the Granola import of one sheet. The counts of notes and
// folders and isComplete are never reset: they add up over every run of the
// sheet. A setter that writes the value already held notifies nobody.
class GranolaImportProgress : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString phase() const { return m_phase; }
    int current() const { return m_current; }
    int total() const { return m_total; }
    bool isComplete() const { return m_isComplete; }
    int importedNotes() const { return m_importedNotes; }
    int importedFolders() const { return m_importedFolders; }

    void setPhase(const QString &phase) { assign(m_phase, phase); }
    void setCurrent(int current) { assign(m_current, current); }
    void setTotal(int total) { assign(m_total, total); }
    void setComplete(bool complete) { assign(m_isComplete, complete); }
    void addImportedNote() { assign(m_importedNotes, m_importedNotes + 1); }
    void addImportedFolder() { assign(m_importedFolders, m_importedFolders + 1); }

Q_SIGNALS:
    void changed();

private:
    template<typename T> void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    QString m_phase;
    int m_current = 0;
    int m_total = 0;
    bool m_isComplete = false;
    int m_importedNotes = 0;
    int m_importedFolders = 0;
};
