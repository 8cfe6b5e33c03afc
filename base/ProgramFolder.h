#pragma once

#include <QString>

// The workstation's home, where every file of the workstation lives. File names in it are
// compared without regard to case, as sites and the laboratory's files expect.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QString& path);
    // FIELDPOST_HOME when set, else the folder of the running executable.
    static ProgramFolder fromEnvironment();

    // The folder, ending in a separator.
    const QString& path() const { return m_path; }
    // The existing file of that name in any letter case, else the name as given inside the folder.
    QString filePath(const QString& name) const;

private:
    QString m_path;
};
