#pragma once

#include <QString>

namespace core {

// The lock file "gmv.lock" in the program's folder. Every running copy of the program holds it shared;
// the updater takes it exclusively, so it cannot replace a program that is running, and no program
// starts while it works. The kernel lets go of it when a process ends, however it ends.
class ProgramLock {
public:
    enum class Mode { Shared, Exclusive };

    ProgramLock() = default;
    ~ProgramLock() { release(); }
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // The lock file's path in a folder.
    static QString pathIn(const QString& folder);

    // Takes the lock of the folder without waiting. False when another process (or another lock of this
    // one) holds it in a conflicting mode, or the lock file cannot be made.
    bool tryLock(const QString& folder, Mode mode);
    void release();
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace core
