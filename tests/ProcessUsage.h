#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <cstring>
#include <ctime>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <psapi.h>
#endif

// Processor time this process has spent, in milliseconds: what a freeze or a
// load costs, which a busy machine does not inflate as it does the wall clock.
inline qint64 ProcessCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The same in nanoseconds, for what one run of a loop costs in all threads.
inline qint64 ProcessCpuNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Processor time the calling thread has spent, in nanoseconds: what one
// loop or one query costs, leaving out the time the thread was not running.
inline qint64 ThreadCpuNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"), -1 where
// there is none; on Windows the process's working set and its peak.
inline long StatusKilobytes(const char* field)
{
#ifdef Q_OS_WIN
    // Windows' names for the same: the working set and its peak.
    PROCESS_MEMORY_COUNTERS counters{};
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    if (std::strcmp(field, "VmRSS:") == 0)
        return long(counters.WorkingSetSize / 1024);
    if (std::strcmp(field, "VmHWM:") == 0)
        return long(counters.PeakWorkingSetSize / 1024);
    return -1;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
#endif
}
