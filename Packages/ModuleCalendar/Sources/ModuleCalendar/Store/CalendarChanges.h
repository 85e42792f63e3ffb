#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

namespace ModuleCalendar {

// What the folder watch saw change in the calendar tree since the store last read it: the item
// files to read again, or that anything may have changed. The watch notes on the main thread;
// the store takes on its worker. Until a watch that covers the whole tree says so, and after it
// stops, every take is "anything": the store then lists the tree as it would without a watch.
class CalendarChanges {
public:
    struct Taken {
        bool everything = true;
        QSet<QString> files; // paths as the watch names them: the watched folder, "/", the name
        QString root;        // the tree watched, its path cleaned
    };

    // A file of a watched folder was written, created, renamed in or out, or removed.
    void fileChanged(const QString& path);
    // Something the file names cannot tell: a folder came or went, events were lost, the root moved.
    void everythingChanged();
    // Whether every folder of the tree at `root` is watched now; on a change the next take is
    // "anything". A store reading another tree takes "anything" too.
    void setWatching(bool complete, const QString& root = {});

    // Hands over what was noted and starts afresh.
    Taken take();

private:
    mutable QMutex m_mutex;
    bool m_watching = false;
    QString m_root;
    bool m_everything = true;
    QSet<QString> m_files;
};

} // namespace ModuleCalendar
